;; tallyrun.lsp - the batch runner's support script, loaded into the host by the runner's start-up script.
;;
;; (qzt-script-run "script" T) runs the user's script on the open drawing and reports to the runner
;; through the host event channel: "open" with the drawing, "log" with the host's log file when its log is
;; on (at once, so that the runner has the log also of a drawing that crashes, hangs or fails), "*error*"
;; for every error, and "done" once the script has run. A script that cannot be read is an "*error*" with
;; the reason and no "done": the drawing failed.
;; Without the event channel nothing can be reported: the host says so on its output and in its log and
;; leaves the drawing untouched; the runner tells a host that never reported from a plain time-out.
;; (qzt-tr-isaidquit) ends the host at once, without questions.

(setq qzt-tr-channel nil)

;; Posts one message to the runner; nothing when the channel could not be created.
(defun qzt-tr-post (kind text)
  (if qzt-tr-channel (invoke-method qzt-tr-channel "PostEvent" kind text)))

;; The host calls *error* for every error of a command or an expression.
(defun *error* (msg)
  (qzt-tr-post "*error*" msg)
  (princ (strcat "\n; error: " msg "\n")))

(defun qzt-script-run (script post-done)
  (setq qzt-tr-channel (create-object "trCatch2_dll.trCatch_dll_cls"))
  (cond
    ((not qzt-tr-channel)
     (princ "\nThe runner's event channel component trCatch2_dll.trCatch_dll_cls cannot be created: the script is not run.\n"))
    (T
     (qzt-tr-post "open" (strcat (getvar "DWGPREFIX") (getvar "DWGNAME")))
     (if (= (getvar "LOGFILEMODE") 1) (qzt-tr-post "log" (getvar "LOGFILENAME")))
     (cond
       ((= (getvar "DWGTITLED") 0) (*error* "The drawing could not be opened."))
       ((not (script-run script)) (*error* (strcat "Cannot read script file: " script)))
       (post-done (qzt-tr-post "done" script)))))
  (princ))

(defun qzt-tr-isaidquit ()
  (if qzt-tr-channel (invoke-method qzt-tr-channel "LaterDude"))
  (command "_.QUIT"))

(princ)
