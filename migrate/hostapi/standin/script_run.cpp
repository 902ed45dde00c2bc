// Running a script file to its end from Morlang.
#include "migrate/hostapi/standin/script_run.h"

#include <memory>

#include "migrate/hostapi/standin/host.h"
#include "migrate/platform/text.h"
#include "migrate/platform/whole_file.h"

namespace vexa {

using morlang::Interpreter;
using morlang::List;
using morlang::Value;

namespace {

/// A line no script holds: it follows the script's own lines so that the runner knows where they end.
const std::string kEndMark = "\x01end-of-script\x01";

/// The script's text, then the end mark as a line of its own. Sets `markReached` when the end mark is first
/// read, whoever reads it (a command's prompt may take it when the script ends inside a command); the flag
/// is shared because the command stream drops the script once it has been read.
class MarkedScript final : public std::streambuf {
  public:
    MarkedScript(std::string text, std::shared_ptr<bool> markReached)
        : text_(std::move(text) + "\n"), mark_(kEndMark + "\n"), markReached_(std::move(markReached)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    int_type underflow() override {
        if (*markReached_) return traits_type::eof();
        *markReached_ = true;
        setg(mark_.data(), mark_.data(), mark_.data() + mark_.size());
        return traits_type::to_int_type(mark_[0]);
    }

  private:
    std::string text_;
    std::string mark_;
    std::shared_ptr<bool> markReached_;
};

/// An input stream owning its marked script.
class MarkedScriptStream final : public std::istream {
  public:
    MarkedScriptStream(std::string text, std::shared_ptr<bool> markReached)
        : std::istream(nullptr), buffer_(std::move(text), std::move(markReached)) {
        rdbuf(&buffer_);
    }

  private:
    MarkedScript buffer_;
};

bool runScriptFile(Host& host, const std::string& path) {
    std::string text;
    if (platform::readWholeFile(path, &text) != 0) return false;
    auto markReached = std::make_shared<bool>(false);
    host.input().pushStream(std::make_unique<MarkedScriptStream>(text, markReached), path);
    while (!host.quitRequested() && !*markReached) {
        host.print("Command: ");
        const InputItem item = host.input().next();
        if (item.kind == InputItem::Kind::End || item.text == kEndMark) break;
        host.print(item.text + "\n");
        if (item.kind == InputItem::Kind::Cancel) {
            host.print("*Cancel*\n");
        } else if (item.kind == InputItem::Kind::Expression) {
            const auto result = host.evalMorlang(item.text);
            if (result.ok) host.print(result.value.print(true) + "\n");
        } else if (!item.text.empty() && !host.runCommand(item.text)) {
            reportHostError(host, "Unknown command \"" + platform::toUpper(item.text) + "\"");
        }
    }
    host.print("\n");
    return true;
}

}  // namespace

void reportHostError(Host& host, const std::string& message) {
    Interpreter& in = host.interpreter();
    const Value handler = in.global("*ERROR*");
    if (handler.kind() == Value::Kind::Func) {
        try {
            in.call(handler, {Value::str(message)});
            return;
        } catch (const morlang::Error& e) {
            host.print("; error: " + e.message + "\n");
            return;
        }
    }
    host.print("; error: " + message + "\n");
}

void installScriptFunctions(Host& host) {
    host.addVariable(
        "DWGTITLED",
        {[&host] { return SysValue(std::int32_t(host.drawingPath().empty() ? 0 : 1)); }, nullptr});
    host.interpreter().defineBuiltin("SCRIPT-RUN", [&host](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 1);
        return Value::boolean(runScriptFile(host, Interpreter::stringArg(a[0])));
    });
}

}  // namespace vexa
