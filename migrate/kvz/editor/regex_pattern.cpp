// PCRE2 (8-bit, JIT) behind RegexPattern: compile options of the analyzer's dialect and safe matching.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "migrate/kvz/editor/regex_pattern.h"

#include <pcre2.h>

namespace kvz {

namespace {

// Deep backtracking over very long lines needs more than PCRE2's default 32 KB JIT stack.
constexpr std::size_t kJitStackStart = 32 * 1024;
// The JIT stack starts at 32 KB and may grow to this size before a match fails with an engine
// error.
constexpr std::size_t kJitStackMax = 4 * 1024 * 1024;

std::string errorText(int code) {
    PCRE2_UCHAR buffer[256];
    // A negative result means the code has no message or it did not fit, so the number is given
    // instead.
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

}  // namespace

// The match data is sized for a single pair, since only the whole match's bounds are read, and the
// match context carries the JIT stack.
struct MatchScratch::Impl {
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack* stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    // Assigning the stack to the context makes every JIT match run with this scratch use it
    // instead of the default stack.
    Impl() { pcre2_jit_stack_assign(context, nullptr, stack); }
    ~Impl() {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
    }
};

MatchScratch::MatchScratch() : impl_(std::make_unique<Impl>()) {}
MatchScratch::~MatchScratch() = default;

struct RegexPattern::Code {
    pcre2_code* code = nullptr;
};

// Always returns an object; a failed compile leaves code_ null and fills error_, so callers test
// ok().
std::shared_ptr<const RegexPattern> RegexPattern::compile(std::string_view pattern, Options options) {
    std::shared_ptr<RegexPattern> out(new RegexPattern);
    uint32_t flags = PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY |
                     PCRE2_ALLOW_EMPTY_CLASS | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;
    if (options.ignoreCase) flags |= PCRE2_CASELESS;
    pcre2_compile_context* context = nullptr;
    // Only multiline mode needs a compile context, to let ^ and $ see LF, CR LF and CR; otherwise
    // the defaults apply.
    if (options.multiline) {
        flags |= PCRE2_MULTILINE;
        context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                         &code, &offset, context);
    // The context is needed only while compiling, so it is freed here whether or not compiling
    // succeeded.
    pcre2_compile_context_free(context);
    if (!compiled) {
        out->error_ = errorText(code) + " at offset " + std::to_string(offset);
        return out;
    }
    // Without JIT (an unsupported machine) the interpreter still gives the same results, only slower.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
    // From here code_ owns the compiled code, and the destructor frees it.
    out->code_ = new Code{compiled};
    return out;
}

RegexPattern::~RegexPattern() {
    if (code_) pcre2_code_free(code_->code);
    delete code_;
}

MatchResult RegexPattern::match(std::string_view subject, std::size_t from, MatchScratch& scratch) const {
    return run(subject, from, 0, scratch);
}

MatchResult RegexPattern::matchAt(std::string_view subject, std::size_t at, MatchScratch& scratch) const {
    return run(subject, at, PCRE2_ANCHORED, scratch);
}

// Gives 0 for a pattern that did not compile.
std::size_t RegexPattern::maxLookbehind() const {
    uint32_t chars = 0;
    if (code_) pcre2_pattern_info(code_->code, PCRE2_INFO_MAXLOOKBEHIND, &chars);
    return chars;
}

MatchResult RegexPattern::run(std::string_view subject, std::size_t from, unsigned options,
                              MatchScratch& scratch) const {
    MatchResult result;
    if (!code_) {
        result.kind = MatchResult::Failed;
        result.error = error_;
        return result;
    }
    // PCRE2_NOTEMPTY makes the engine reject empty matches and keep searching for a non-empty one.
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                               from, PCRE2_NOTEMPTY | options, scratch.impl_->data, scratch.impl_->context);
    // Not found is the result's default kind.
    if (rc == PCRE2_ERROR_NOMATCH) return result;
    // Other negative codes, such as a match or depth limit being hit, become Failed with the
    // engine's message.
    if (rc < 0) {
        result.kind = MatchResult::Failed;
        result.error = errorText(rc);
        return result;
    }
    // Pair 0 of the output vector holds the whole match's start and end offsets.
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(scratch.impl_->data);
    // \K can still make the reported part empty (or put its start behind its end): nothing to select.
    if (ovector[1] <= ovector[0]) return result;
    result.kind = MatchResult::Found;
    result.index = ovector[0];
    result.length = ovector[1] - ovector[0];
    return result;
}

}  // namespace kvz
