/*
 * Reads animator controllers from a line-based text and keeps finished ones in a library by name.
 * Parse takes parameters and states as it meets them and holds back the lines that name states, so
 * those may stand above the states they use. Each Reader method checks its whole line before
 * adding to the controller, and the first failure ends the parsing with a message. Events, curves
 * and transitions are tied to states by index, so the states must keep their order afterwards. A
 * runtime reset empties the library.
 */
#include "engine/render/animator_controller.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "engine/runtime.hpp"

namespace engine::render {

namespace {

// The tokens are views into the line and must not outlive its text. A carriage return counts as a
// blank, so Windows line ends are accepted; there is no quoting, so a name cannot contain spaces.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of a line leave i at start, which would otherwise add an empty token.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<float> Number(std::string_view text) {
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole token must be used, so "1.5s" is refused instead of being read as 1.5.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<ParameterType> TypeOf(std::string_view word) {
  if (word == "trigger") return ParameterType::Trigger;
  if (word == "bool") return ParameterType::Bool;
  if (word == "int") return ParameterType::Int;
  if (word == "float") return ParameterType::Float;
  return std::nullopt;
}

std::optional<AnimatorCondition::Mode> CompareOf(std::string_view word) {
  using Mode = AnimatorCondition::Mode;
  if (word == "equals") return Mode::Equals;
  if (word == "notequal") return Mode::NotEqual;
  if (word == "greater") return Mode::Greater;
  if (word == "less") return Mode::Less;
  return std::nullopt;
}

// Lines that refer to states are read once every state is known.
struct Pending {
  // Kept so that an error found in the second round still names the right line.
  int number;
  std::vector<std::string_view> tokens;
};

class Reader {
 public:
  explicit Reader(AnimatorController& c) : c_(c) {}
  std::string error;

  // Returns false so that a check can record its message and leave in one statement.
  bool Fail(int number, std::string_view why) {
    error = "line " + std::to_string(number) + ": " + std::string(why);
    return false;
  }

  bool Parameter(int n, const std::vector<std::string_view>& t) {
    // The counts include the keyword in t[0]: "parameter int lives 3" has four tokens.
    if (t.size() < 3 || t.size() > 4) return Fail(n, "expected \"parameter TYPE NAME [DEFAULT]\"");
    const auto type = TypeOf(t[1]);
    if (!type) return Fail(n, "unknown parameter type \"" + std::string(t[1]) + "\"");
    if (c_.FindParameter(t[2])) return Fail(n, "parameter \"" + std::string(t[2]) + "\" declared twice");
    AnimatorParameter p{std::string(t[2]), *type, 0};
    if (t.size() == 4) {
      // The words and numbers are accepted for each type, since all defaults are stored as float:
      // true is 1, false is 0.
      if (t[3] == "true" || t[3] == "false") {
        p.defaultValue = t[3] == "true" ? 1.0f : 0.0f;
      } else if (auto v = Number(t[3])) {
        p.defaultValue = *v;
      } else {
        return Fail(n, "bad default value \"" + std::string(t[3]) + "\"");
      }
    }
    c_.parameters.push_back(std::move(p));
    return true;
  }

  bool State(int n, const std::vector<std::string_view>& t) {
    if (t.size() < 3) return Fail(n, "expected \"state NAME LENGTH ...\"");
    // Other lines refer to states by name and FindState stops at the first match, so a second one
    // could never be reached.
    if (c_.FindState(t[1]) >= 0) return Fail(n, "state \"" + std::string(t[1]) + "\" declared twice");
    const auto length = Number(t[2]);
    if (!length || *length < 0) return Fail(n, "bad clip length \"" + std::string(t[2]) + "\"");
    AnimatorState s;
    s.name = std::string(t[1]);
    // The clip is named after the state unless a "clip" option below replaces it.
    s.clip = s.name;
    s.length = *length;
    // Options come in any order and take their value with ++i. "speed" without a valid number
    // falls through to the last branch and is reported as unexpected.
    for (std::size_t i = 3; i < t.size(); ++i) {
      if (t[i] == "loop") {
        s.loop = true;
      } else if (t[i] == "speed" && i + 1 < t.size() && Number(t[i + 1])) {
        s.speed = *Number(t[++i]);
      } else if (t[i] == "clip" && i + 1 < t.size()) {
        s.clip = std::string(t[++i]);
      } else {
        return Fail(n, "unexpected \"" + std::string(t[i]) + "\"");
      }
    }
    c_.states.push_back(std::move(s));
    return true;
  }

  bool Default(int n, const std::vector<std::string_view>& t) {
    if (t.size() != 2 || c_.FindState(t[1]) < 0) return Fail(n, "expected \"default STATE\" naming a state");
    // With several default lines the last one wins.
    c_.defaultState = c_.FindState(t[1]);
    return true;
  }

  bool Event(int n, const std::vector<std::string_view>& t) {
    if (t.size() != 4 && t.size() != 6) return Fail(n, "expected \"event STATE TIME METHOD [TYPE VALUE]\"");
    const int state = c_.FindState(t[1]);
    if (state < 0) return Fail(n, "unknown state \"" + std::string(t[1]) + "\"");
    const auto time = Number(t[2]);
    if (!time || *time < 0) return Fail(n, "bad event time \"" + std::string(t[2]) + "\"");
    AnimationEvent e{*time, std::string(t[3])};
    if (t.size() == 6) {
      if (t[4] == "string") {
        // Tested before the numeric types, so the value stays text even where it looks like a
        // number.
        e.stringParameter = std::string(t[5]);
      } else if (const auto v = Number(t[5]); v && (t[4] == "int" || t[4] == "float")) {
        // Values are read as float and cut towards zero for int, so 2.7 becomes 2.
        if (t[4] == "int")
          e.intParameter = static_cast<int>(*v);
        else
          e.floatParameter = *v;
      } else {
        return Fail(n, "bad event parameter");
      }
    }
    auto& events = c_.states[state].events;
    // Keeps the events sorted by time, with equal times in file order, because FireEvents sends
    // them in stored order.
    events.insert(std::upper_bound(events.begin(), events.end(), e.time,
                                   [](float x, const AnimationEvent& o) { return x < o.time; }),
                  std::move(e));
    return true;
  }

  bool Curve(int n, const std::vector<std::string_view>& t) {
    // Five fixed words and then pairs, so valid lines have 7, 9, 11 or more tokens in steps of
    // two, and a curve has at least one key.
    if (t.size() < 7 || (t.size() - 5) % 2 != 0)
      return Fail(n, "expected \"curve STATE OBJECT COMPONENT PROPERTY TIME VALUE [TIME VALUE ...]\"");
    const int state = c_.FindState(t[1]);
    if (state < 0) return Fail(n, "unknown state \"" + std::string(t[1]) + "\"");
    std::vector<Keyframe> keys;
    for (std::size_t i = 5; i < t.size(); i += 2) {
      const auto time = Number(t[i]);
      const auto value = Number(t[i + 1]);
      // Strictly increasing times also keep the slope division below from dividing by zero.
      if (!time || !value || *time < 0 || (!keys.empty() && *time <= keys.back().time))
        return Fail(n, "curve keys need increasing times from 0 and numeric values");
      keys.push_back({*time, *value, 0, 0});
    }
    // Straight lines between keys: each key's tangents are the slopes of its neighbouring segments.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      // Keys (0, 0), (1, 2) and (3, 0) give slopes 2 and -1, so the middle key gets 2 on its way
      // in and -1 on its way out.
      const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
      keys[i].outTangent = slope;
      keys[i + 1].inTangent = slope;
    }
    // "." stands for the animated object itself and is stored as an empty path, which CurveTarget
    // takes as no child lookup.
    c_.states[state].curves.push_back(
        {t[2] == "." ? std::string() : std::string(t[2]), std::string(t[3]), std::string(t[4]), AnimationCurve(keys)});
    return true;
  }

  bool Transition(int n, const std::vector<std::string_view>& t) {
    if (t.size() < 3) return Fail(n, "expected \"transition FROM TO ...\"");
    AnimatorTransition tr;
    // "any" is tested before the state names, so a state called that cannot be given as the
    // source.
    if (t[1] != "any") {
      tr.from = c_.FindState(t[1]);
      if (tr.from < 0) return Fail(n, "unknown state \"" + std::string(t[1]) + "\"");
    }
    tr.to = c_.FindState(t[2]);
    if (tr.to < 0) return Fail(n, "unknown state \"" + std::string(t[2]) + "\"");
    using Mode = AnimatorCondition::Mode;
    // The header has no step because clauses differ in width: "exit 0.9" takes two tokens, "int
    // lives less 1" four.
    for (std::size_t i = 3; i < t.size();) {
      const std::string_view word = t[i];
      // Null covers a missing word, an undeclared name and a parameter of another type, so callers
      // need one check.
      auto param = [&](std::size_t at, ParameterType type) -> const AnimatorParameter* {
        if (at >= t.size()) return nullptr;
        const AnimatorParameter* p = c_.FindParameter(t[at]);
        return p && p->type == type ? p : nullptr;
      };
      if (word == "exit" && i + 1 < t.size() && Number(t[i + 1])) {
        tr.exitTime = *Number(t[i + 1]);
        i += 2;
      } else if (word == "trigger" || word == "if" || word == "ifnot") {
        const ParameterType type = word == "trigger" ? ParameterType::Trigger : ParameterType::Bool;
        const AnimatorParameter* p = param(i + 1, type);
        if (!p) return Fail(n, "\"" + std::string(word) + "\" needs a declared parameter of its type");
        // A trigger and a bool are tested alike, as not zero; the trigger is cleared because
        // TakeTransition looks at the parameter's type.
        tr.conditions.push_back({word == "ifnot" ? Mode::IfNot : Mode::If, p->name, 0});
        i += 2;
      } else if (word == "int" || word == "float") {
        const AnimatorParameter* p = param(i + 1, word == "int" ? ParameterType::Int : ParameterType::Float);
        const auto mode = i + 2 < t.size() ? CompareOf(t[i + 2]) : std::nullopt;
        const auto value = i + 3 < t.size() ? Number(t[i + 3]) : std::nullopt;
        if (!p || !mode || !value) return Fail(n, "expected \"" + std::string(word) + " PARAMETER COMPARISON VALUE\"");
        tr.conditions.push_back({*mode, p->name, *value});
        i += 4;
      } else {
        return Fail(n, "unexpected \"" + std::string(word) + "\"");
      }
    }
    // With neither, the transition would pass at the first Advance in its source state.
    if (!tr.exitTime && tr.conditions.empty()) return Fail(n, "a transition needs an exit time or a condition");
    c_.transitions.push_back(std::move(tr));
    return true;
  }

 private:
  // Filled in place and owned by the caller, so it must outlive the reader.
  AnimatorController& c_;
};

std::map<std::string, ControllerRef, std::less<>>& Library() {
  static std::map<std::string, ControllerRef, std::less<>> library;
  // Registers the handler once, at the first use of the library.
  static const bool reset_registered = [] {
    Runtime::AddResetHandler([] { library.clear(); });
    return true;
  }();
  (void)reset_registered;
  return library;
}

}  // namespace

// The result is an index into states, or -1 when no state has the name.
int AnimatorController::FindState(std::string_view state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the parameters vector, so adding a parameter may invalidate it.
const AnimatorParameter* AnimatorController::FindParameter(std::string_view parameter) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

std::optional<AnimatorController> AnimatorController::Parse(std::string name, std::string_view text,
                                                            std::string& error) {
  AnimatorController c;
  c.name = std::move(name);
  Reader reader(c);
  std::vector<Pending> later;
  // Blank and comment lines count too, so messages match the text as an editor shows it.
  int number = 0;
  bool ok = true;
  while (ok && !text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline takes the rest of the text, and the empty view then ends the
    // loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    auto tokens = Tokens(line);
    // A "#" starts a comment only at the head of a line; further on it is an ordinary token.
    if (tokens.empty() || tokens[0].front() == '#') continue;
    if (tokens[0] == "parameter")
      ok = reader.Parameter(number, tokens);
    else if (tokens[0] == "state")
      ok = reader.State(number, tokens);
    else if (tokens[0] == "default" || tokens[0] == "event" || tokens[0] == "transition" ||
             tokens[0] == "curve")
      later.push_back({number, std::move(tokens)});
    else
      ok = reader.Fail(number, "unexpected \"" + std::string(tokens[0]) + "\"");
  }
  for (const Pending& p : later) {
    if (!ok) break;
    if (p.tokens[0] == "default")
      ok = reader.Default(p.number, p.tokens);
    else if (p.tokens[0] == "event")
      ok = reader.Event(p.number, p.tokens);
    else if (p.tokens[0] == "curve")
      ok = reader.Curve(p.number, p.tokens);
    else
      ok = reader.Transition(p.number, p.tokens);
  }
  if (ok && c.states.empty()) ok = reader.Fail(number, "the controller has no state");
  if (!ok) {
    error = reader.error;
    return std::nullopt;
  }
  return c;
}

void AddController(ControllerRef controller) {
  // Replaces a controller of the same name, but an animator that already holds the old one keeps
  // it.
  if (controller) Library().insert_or_assign(controller->name, std::move(controller));
}

ControllerRef FindController(std::string_view name) {
  auto& library = Library();
  auto it = library.find(name);
  // An unknown name gives null, which leaves Animator::controller to try again at its next call.
  return it == library.end() ? nullptr : it->second;
}

}  // namespace engine::render
