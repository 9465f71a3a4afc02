/*
 * Turns a text script into a list of steps, line by line. ReadEditorScript holds the file, the
 * line count and the result, while ParseLine checks one line against a table of step forms and
 * gives back a step, an empty mark or a fault text. The first fault ends the reading and clears
 * the list, so a caller gets the whole script or no steps.
 */
#include "editor_script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct StepForm {
    const char* name;
    EditorScriptStep::Kind kind;
    int least;  // numbers required
    int most;
};

// Only drag has a range: its fifth number, the count of moves, may be left out.
const StepForm kForms[] = {
    {"click", EditorScriptStep::kClick, 2, 2},  {"dblclick", EditorScriptStep::kDoubleClick, 2, 2},
    {"drag", EditorScriptStep::kDrag, 4, 5},    {"wheel", EditorScriptStep::kWheel, 3, 3},
    {"wait", EditorScriptStep::kWait, 1, 1},
};

// Coordinates and counts a script may hold; anything larger is a typing
// fault, not a place on an editor.
constexpr long kLimit = 100000;

bool ParseLine(const std::string& line, EditorScriptStep& step, bool& empty, std::string& error) {
    std::istringstream in(line);
    std::string word;
    // A blank line yields no word, so the extraction fails and word[0] is not looked at.
    empty = !(in >> word) || word[0] == '#';
    if (empty)
        return true;
    const StepForm* form = nullptr;
    for (const StepForm& f : kForms)
        if (word == f.name)
            form = &f;
    if (form == nullptr) {
        error = "unknown step \"" + word + "\"";
        return false;
    }
    std::vector<long> numbers;
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const long value = std::strtol(token.c_str(), &end, 10);
        // A tail after the digits is refused, as in "12px". strtol turns an overflowing number
        // into the largest or smallest long, which the limit then refuses.
        if (end == token.c_str() || *end != 0 || value < -kLimit || value > kLimit) {
            error = "\"" + token + "\" is no whole number within +-100000";
            return false;
        }
        numbers.push_back(value);
    }
    const int n = static_cast<int>(numbers.size());
    if (n < form->least || n > form->most) {
        error = "\"" + word + "\" takes " + std::to_string(form->least) +
                (form->most > form->least ? " or " + std::to_string(form->most) : std::string()) + " numbers";
        return false;
    }
    // Starts from defaults, so fields the form does not use stay 0.
    step = EditorScriptStep();
    step.kind = form->kind;
    switch (form->kind) {
    case EditorScriptStep::kWait:
        step.amount = static_cast<int>(numbers[0]);
        if (step.amount < 0) {
            error = "a wait cannot be negative";
            return false;
        }
        break;
    case EditorScriptStep::kDrag:
        step.x1 = static_cast<int>(numbers[2]);
        step.y1 = static_cast<int>(numbers[3]);
        // A drag without a fifth number makes 8 moves. The player divides by this count, so 0 must
        // not get through.
        step.amount = n == 5 ? static_cast<int>(numbers[4]) : 8;
        if (step.amount < 1 || step.amount > 1000) {
            error = "a drag takes 1 to 1000 steps";
            return false;
        }
        [[fallthrough]];
    default:
        step.x0 = static_cast<int>(numbers[0]);
        step.y0 = static_cast<int>(numbers[1]);
        if (form->kind == EditorScriptStep::kWheel)
            step.amount = static_cast<int>(numbers[2]);
        break;
    }
    return true;
}

}  // namespace

bool ReadEditorScript(const std::string& path, std::vector<EditorScriptStep>& steps, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the editor script " + path;
        return false;
    }
    steps.clear();
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        // Skipped lines count too, so the number in a message matches the one an editor shows.
        ++number;
        EditorScriptStep step;
        bool empty = false;
        std::string fault;
        if (!ParseLine(line, step, empty, fault)) {
            error = path + ":" + std::to_string(number) + ": " + fault;
            steps.clear();
            return false;
        }
        if (!empty)
            steps.push_back(step);
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells them
    // apart.
    if (file.bad()) {
        error = "cannot read the editor script " + path;
        steps.clear();
        return false;
    }
    return true;
}
