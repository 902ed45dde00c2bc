// The host's command stream.
#include "migrate/hostapi/standin/command_input.h"

#include "migrate/hostapi/standin/morlang_reader.h"
#include "migrate/platform/text.h"

namespace vexa {

// Owned streams keep their unique_ptr beside the raw pointer; a borrowed stream keeps only the
// pointer, so its owner must keep it alive until it is used up.
void CommandInput::pushStream(std::unique_ptr<std::istream> in, std::string name) {
    std::istream* raw = in.get();
    // Streams form a stack: readLine reads the last one pushed, so a stream pushed while another
    // is open is read to its end first.
    streams_.push_back({std::move(in), raw, std::move(name)});
}

void CommandInput::pushBorrowedStream(std::istream& in, std::string name) {
    streams_.push_back({nullptr, &in, std::move(name)});
}

void CommandInput::pushItems(const std::vector<std::string>& items) {
    // Pushing in reverse onto the front keeps the given order and puts the items ahead of any
    // already pending.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        pending_.push_front({InputItem::Kind::Text, *it});
}

bool CommandInput::readLine(std::string* line) {
    while (!streams_.empty()) {
        if (std::getline(*streams_.back().in, *line)) {
            // Drops a trailing carriage return so CRLF lines read the same as LF lines.
            if (!line->empty() && line->back() == '\r') line->pop_back();
            return true;
        }
        // A used-up stream is dropped and reading carries on in the one pushed before it.
        streams_.pop_back();
    }
    return false;
}

static std::vector<InputItem> splitWords(const std::string& line) {
    std::vector<InputItem> items;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        // Double quotes toggle quoting and are dropped, keeping blanks inside: "a b"c becomes the
        // word a bc.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                word += line[i];
            ++i;
        }
        // A word that is ^C or a lone escape character becomes a Cancel item.
        if (word == "^C" || word == "\x1B")
            items.push_back({InputItem::Kind::Cancel, word});
        else
            items.push_back({InputItem::Kind::Text, word});
    }
    return items;
}

InputItem CommandInput::next() {
    while (pending_.empty()) {
        std::string line;
        // When every stream is used up, a default item is returned.
        if (!readLine(&line)) return {};
        std::string trimmed = platform::trim(line);
        // A blank line gives an empty Text item.
        if (trimmed.empty()) return {InputItem::Kind::Text, ""};
        // Lines starting with ';' are skipped as comments.
        if (trimmed[0] == ';') continue;
        if (trimmed[0] == '(') {
            std::string expr = trimmed;
            std::string more;
            while (!morlang::isBalanced(expr) && readLine(&more)) expr += "\n" + more;
            return {InputItem::Kind::Expression, expr};
        }
        // Words of one line are queued, and later calls take them before reading another line.
        for (InputItem& item : splitWords(line)) pending_.push_back(std::move(item));
    }
    InputItem item = std::move(pending_.front());
    pending_.pop_front();
    return item;
}

}  // namespace vexa
