;; tallyrun.lsp - the batch runner's support script, loaded into the host by the runner's start-up script.
;;
;; (qzt-script-run "script" T) runs the user's script on the open drawing and reports to the runner
;; through the host event channel: "open" with the drawing, "*error*" for every error, "log" with the
;; host's log file when its log is on, and "done" at the end.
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
  (if (not qzt-tr-channel) (princ "\nThe runner's event channel is not available.\n"))
  (qzt-tr-post "open" (strcat (getvar "DWGPREFIX") (getvar "DWGNAME")))
  (if (= (getvar "DWGTITLED") 0) (*error* "The drawing could not be opened."))
  (if (not (script-run script)) (*error* (strcat "Cannot read script file: " script)))
  (if (= (getvar "LOGFILEMODE") 1) (qzt-tr-post "log" (getvar "LOGFILENAME")))
  (if post-done (qzt-tr-post "done" script))
  (princ))

(defun qzt-tr-isaidquit ()
  (if qzt-tr-channel (invoke-method qzt-tr-channel "LaterDude"))
  (command "_.QUIT"))

(princ)
