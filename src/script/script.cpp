/*
 * Turns script text into a Script of actions, one per non-blank line, and checks every line before
 * anything runs. Each line is split into words with a flag per word saying whether it was quoted,
 * then parsed into a ScriptAction by its verb. Lines prefixed with `at MS` go to the scheduled
 * list, sorted by time, and all others go to the ordered sequence. The first bad line stops
 * parsing with a message naming its line number. quote writes text back in the escaped form
 * split_words reads.
 */
#include "script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "commands/command_ids.h"
#include "platform/posix/posix_file_system.h"

namespace {

// Splits a line into words; quoted texts become one word with their escapes resolved.
bool split_words(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted, std::string& why)
{
    // WORDS and QUOTED grow together, so quoted[k] always describes words[k].
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the last character of the line is kept literally and then the
                // line ends unclosed, giving "unterminated text".
                if (d == '\\' && i < line.size()) {
                    const char e = line[i++];
                    if (e == 'n') word += '\n';
                    else if (e == '"' || e == '\\') word += e;
                    else {
                        why = std::string("unknown escape \\") + e;
                        return false;
                    }
                } else {
                    word += d;
                }
            }
            if (!closed) {
                why = "unterminated text";
                return false;
            }
            // An empty pair of quotes still yields a word: an empty text marked as quoted.
            words.push_back(word);
            quoted.push_back(true);
        } else {
            size_t j = i;
            // An unquoted word also ends at a double quote, so `a"b"` becomes the word a followed
            // by the quoted word b.
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != '"')
                ++j;
            words.push_back(line.substr(i, j - i));
            quoted.push_back(false);
            i = j;
        }
    }
    return true;
}

bool to_int(const std::string& s, int64_t& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    // strtoll accepts leading spaces and a sign; the check on END rejects any trailing text, so
    // "12x" fails while "+5" and "-3" pass. OUT is written even when the result is false.
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == 0;
}

const std::map<std::string, ScrollCode>& scroll_codes()
{
    // Built once on first use; the keys are the lower-case words a `scroll` line may name.
    static const std::map<std::string, ScrollCode> codes = {
        {"lineup", ScrollCode::LineUp}, {"linedown", ScrollCode::LineDown},
        {"pageup", ScrollCode::PageUp}, {"pagedown", ScrollCode::PageDown},
        {"thumbtrack", ScrollCode::ThumbTrack}, {"thumbposition", ScrollCode::ThumbPosition},
        {"endscroll", ScrollCode::EndScroll},
    };
    return codes;
}

// A command by its number or by its name (cmd::CmStartGuide is `command CmStartGuide`).
bool command_number(const std::string& word, bool quoted, int& id, std::string& why)
{
    int64_t v = 0;
    // An unquoted integer is taken as the command number itself, narrowed to int.
    if (!quoted && to_int(word, v)) {
        id = static_cast<int>(v);
        return true;
    }
    // Words that start like a number but did not parse (such as "12x") are refused rather than
    // looked up as names.
    const bool number_like = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-');
    if (quoted || word.empty() || number_like) {
        why = "command needs a number or a name";
        return false;
    }
    const std::optional<int> named = command_id(word);
    if (!named) {
        why = "unknown command " + word;
        return false;
    }
    id = *named;
    return true;
}

// Parses the words of one action (without any `at MS` prefix).
bool parse_action(const std::vector<std::string>& w, const std::vector<bool>& quoted, size_t first,
                  ScriptAction& a, std::string& why)
{
    // N counts the verb too, so `lclick 10 20` has N = 3; arity's messages subtract one to count
    // only arguments.
    const size_t n = w.size() - first;
    const std::string& verb = w[first];
    auto number = [&](size_t k, int64_t& out) {
        // Numbers must be unquoted: `press "5"` is rejected.
        if (first + k >= w.size() || quoted[first + k] || !to_int(w[first + k], out)) {
            why = verb + " needs a number";
            return false;
        }
        return true;
    };
    auto text = [&](size_t k, std::string& out) {
        if (first + k >= w.size() || !quoted[first + k]) {
            why = verb + " needs a text in double quotes";
            return false;
        }
        out = w[first + k];
        return true;
    };
    auto arity = [&](size_t expected) {
        if (n != expected) {
            why = verb + " takes " + std::to_string(expected - 1) + " argument(s)";
            return false;
        }
        return true;
    };
    int64_t v = 0, v2 = 0;
    if (verb == "command") {
        // The command word's own quoted flag decides whether it may be a name.
        if (!arity(2) || !command_number(w[first + 1], quoted[first + 1], a.id, why)) return false;
        a.kind = ActionKind::Command;
    } else if (verb == "key") {
        if (!arity(1)) return false;
        a.kind = ActionKind::Key;
    } else if (verb == "lclick" || verb == "rclick" || verb == "move") {
        if (!arity(3) || !number(1, v) || !number(2, v2)) return false;
        a.kind = verb == "lclick" ? ActionKind::LeftClick : verb == "rclick" ? ActionKind::RightClick : ActionKind::Move;
        a.x = static_cast<int>(v);
        a.y = static_cast<int>(v2);
    } else if (verb == "press" || verb == "show") {
        if (!arity(2) || !number(1, v)) return false;
        a.kind = verb == "press" ? ActionKind::Press : ActionKind::Show;
        a.id = static_cast<int>(v);
    } else if (verb == "scroll") {
        // The argument count depends on the notification, so only the minimum is checked before
        // the code is known.
        if (n < 3 || !number(1, v)) {
            why = "scroll needs a control id and a notification";
            return false;
        }
        a.kind = ActionKind::Scroll;
        a.id = static_cast<int>(v);
        auto it = scroll_codes().find(w[first + 2]);
        if (it == scroll_codes().end()) {
            why = "unknown scroll notification " + w[first + 2];
            return false;
        }
        a.scroll = it->second;
        const bool with_pos = a.scroll == ScrollCode::ThumbTrack || a.scroll == ScrollCode::ThumbPosition;
        // Thumb codes carry a position: `scroll 5 thumbtrack 40` has four words, `scroll 5 lineup`
        // three.
        if (!arity(with_pos ? 4 : 3)) return false;
        if (with_pos) {
            if (!number(3, v2)) return false;
            a.pos = static_cast<int>(v2);
        }
    } else if (verb == "type") {
        if (!arity(3) || !number(1, v) || !text(2, a.text)) return false;
        a.kind = ActionKind::Type;
        a.id = static_cast<int>(v);
    } else if (verb == "close") {
        if (!arity(1)) return false;
        a.kind = ActionKind::Close;
    } else if (verb == "reply") {
        if (!arity(2)) return false;
        a.text = w[first + 1];
        // The answer word must be unquoted and one of the four; whether the box offers it is only
        // known when a box asks.
        if (quoted[first + 1] || (a.text != "ok" && a.text != "cancel" && a.text != "yes" && a.text != "no")) {
            why = "reply takes ok, cancel, yes or no";
            return false;
        }
        a.kind = ActionKind::Reply;
    } else if (verb == "choose") {
        if (!arity(2)) return false;
        a.kind = ActionKind::Choose;
        // Only an unquoted cancel means cancel; a quoted "cancel" is a file name to choose.
        if (!quoted[first + 1] && w[first + 1] == "cancel")
            a.cancel = true;
        else if (!text(1, a.text))
            return false;
    } else if (verb == "wait") {
        if (!arity(2) || !number(1, v) || v < 0) {
            // WHY is still empty only when the number parsed but was negative; otherwise the
            // message already set by arity or number stays.
            if (why.empty()) why = "wait needs a number of milliseconds";
            return false;
        }
        a.kind = ActionKind::Wait;
        a.ms = v;
    } else if (verb == "shot") {
        if (!arity(2) || !text(1, a.text)) return false;
        a.kind = ActionKind::Shot;
    } else if (verb == "quit") {
        if (!arity(1)) return false;
        a.kind = ActionKind::Quit;
    } else {
        why = "unknown action " + verb;
        return false;
    }
    return true;
}

// Only input-like actions may carry an `at` time; these are what a polling loop can receive while
// it runs.
bool schedulable(ActionKind k)
{
    switch (k) {
    case ActionKind::Key: case ActionKind::LeftClick: case ActionKind::RightClick: case ActionKind::Move:
    case ActionKind::Press: case ActionKind::Scroll:
        return true;
    default:
        return false;
    }
}
}

std::optional<Script> parse_script(const std::string& text, std::string& error)
{
    Script script;
    std::istringstream in(text);
    std::string line;
    // Lines are numbered from 1, and blank or comment-only lines still count, so messages match
    // the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Drops the carriage return of a CRLF line ending.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string why;
        if (!split_words(line, words, quoted, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        if (words.empty())
            continue;
        ScriptAction action;
        action.line = number;
        size_t first = 0;
        // A quoted "at" is not the prefix; it falls through to parse_action as an unknown action.
        if (words[0] == "at" && !quoted[0]) {
            int64_t ms = 0;
            // `at` needs its time and at least a verb: `at 500 lclick 10 20` passes with ms = 500.
            if (words.size() < 3 || quoted[1] || !to_int(words[1], ms) || ms < 0) {
                error = "line " + std::to_string(number) + ": at needs a time and an action";
                return std::nullopt;
            }
            action.scheduled = true;
            action.ms = ms;
            first = 2;
        }
        // The `at` time is kept aside and written back after parsing, so the scheduled list is
        // sorted on that time whatever parse_action left in ms.
        const int64_t at_ms = action.ms;
        if (!parse_action(words, quoted, first, action, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        if (action.scheduled) {
            if (!schedulable(action.kind)) {
                error = "line " + std::to_string(number) + ": this action cannot be scheduled";
                return std::nullopt;
            }
            action.ms = at_ms;
            script.scheduled.push_back(action);
        } else {
            script.sequence.push_back(action);
        }
    }
    // A stable sort keeps lines with the same time in file order.
    std::stable_sort(script.scheduled.begin(), script.scheduled.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.ms < b.ms; });
    return script;
}

std::string quote(const std::string& text)
{
    // Escapes newline, double quote and backslash exactly as split_words resolves them, so a
    // quoted text reads back unchanged.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out + "\"";
}

bool read_script_file(const std::string& path, std::string& text)
{
    PosixFileSystem files;
    // Asking for one byte more than the limit lets an oversized file be told apart from one
    // exactly at the limit; either failure returns false with TEXT untouched.
    const auto bytes = files.read(path, MAX_SCRIPT_BYTES + 1);
    if (!bytes || bytes->size() > MAX_SCRIPT_BYTES)
        return false;
    text.assign(bytes->begin(), bytes->end());
    return true;
}
