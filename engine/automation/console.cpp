#include "engine/automation/console.h"

#include "engine/automation/ref_path.h"
#include "engine/core/time.h"
#include "engine/run/controls.h"
#include "engine/scene/object_path.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui.h"

#include <chrono>
#include <cmath>
#include <sstream>

namespace zs {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseJson(std::string_view text, Json& out) {
  try {
    out = Json::parse(text);
    return true;
  } catch (const Json::parse_error&) {
    return false;
  }
}

// KEY and TEXT: a JSON string, or a bare word.
std::string TextArg(std::string_view word) {
  Json j;
  if (!word.empty() && word.front() == '"' && ParseJson(word, j) && j.is_string()) return j.get<std::string>();
  return std::string(word);
}

bool ParseNumber(std::string_view word, double& out) {
  Json j;
  if (!ParseJson(word, j) || !j.is_number()) return false;
  out = j.get<double>();
  return true;
}

// Arguments of `call`: JSON values separated by spaces.
bool ParseArgs(std::string_view rest, std::vector<Json>& out, std::string& error) {
  rest = Trim(rest);
  while (!rest.empty()) {
    // Try the longest prefix that parses as one JSON value and ends at a space.
    bool found = false;
    for (std::size_t end = rest.size(); end > 0; --end) {
      if (end < rest.size() && rest[end] != ' ') continue;
      Json j;
      if (ParseJson(rest.substr(0, end), j)) {
        out.push_back(std::move(j));
        rest = Trim(rest.substr(end));
        found = true;
        break;
      }
    }
    if (!found) {
      error = "cannot read the argument " + std::string(rest);
      return false;
    }
  }
  return true;
}

bool IsCompareOp(std::string_view op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "contains";
}

bool NearlyEqual(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!NearlyEqual(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace

std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  bool quoted = false;
  std::size_t i = 0;
  for (; i < rest.size(); ++i) {
    if (rest[i] == '\\' && quoted) {
      ++i;
      continue;
    }
    if (rest[i] == '"') quoted = !quoted;
    if (rest[i] == ' ' && !quoted) break;
  }
  std::string_view word = rest.substr(0, i);
  rest = Trim(rest.substr(i));
  return word;
}

bool CompareValues(const Json& actual, std::string_view op, const Json& expected, std::string& error) {
  if (!IsCompareOp(op)) {
    error = "unknown comparison '" + std::string(op) + "'";
    return false;
  }
  if (op == "==") return NearlyEqual(actual, expected);
  if (op == "!=") return !NearlyEqual(actual, expected);
  if (op == "contains") {
    if (actual.is_string() && expected.is_string())
      return actual.get<std::string>().find(expected.get<std::string>()) != std::string::npos;
    if (actual.is_array()) {
      for (const Json& e : actual)
        if (NearlyEqual(e, expected)) return true;
      return false;
    }
    error = "contains needs a string or a list";
    return false;
  }
  if (!actual.is_number() || !expected.is_number()) {
    error = std::string(op) + " compares numbers only";
    return false;
  }
  double a = actual.get<double>(), b = expected.get<double>();
  if (op == "<") return a < b - 1e-4;
  if (op == "<=") return a <= b + 1e-4;
  if (op == ">") return a > b + 1e-4;
  return a >= b - 1e-4;  // ">="
}

std::string ConsoleReply::ToJsonLine() const {
  Json j;
  if (kind == Kind::Ok) {
    j["ok"] = true;
    j["value"] = value;
  } else {
    j["ok"] = false;
    j["error"] = error;
  }
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AddPlatformCommands(Console& console);
void AddAdCommands(Console& console);
void AddScreenCommands(Console& console);

Console::Console(Engine& engine, float frameSeconds) : engine_(engine), frameSeconds_(frameSeconds) {
  AddBuiltins();
  AddPlatformCommands(*this);
  AddAdCommands(*this);
  AddScreenCommands(*this);
}

void Console::AdvanceFrames(long long n) {
  for (long long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.Frame(frameSeconds_);
}

ConsoleReply Console::Execute(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == '#') return ConsoleReply::Value(nullptr);
  std::string_view rest = line;
  std::string_view word = NextWord(rest);
  auto it = commands_.find(word);
  if (it == commands_.end()) return ConsoleReply::Bad("unknown command '" + std::string(word) + "'");
  return it->second(*this, rest);
}

int Console::RunInteractive(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    ConsoleReply reply = Execute(trimmed);
    out << reply.ToJsonLine() << '\n' << std::flush;
    if (reply.quit || engine_.quitRequested()) break;
  }
  engine_.RunQuitCallbacks();
  return 0;
}

int Console::RunScript(std::istream& in, std::ostream& out) {
  printTo = &out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    ConsoleReply reply = Execute(trimmed);
    if (reply.kind != ConsoleReply::Kind::Ok) {
      out << "line " << number << ": " << trimmed << "\n  " << reply.error << '\n' << std::flush;
      Log::Errorf("script line {}: {}: {}", number, trimmed, reply.error);
      engine_.RunQuitCallbacks();
      return reply.kind == ConsoleReply::Kind::Failed ? 1 : 2;
    }
    if (reply.quit || engine_.quitRequested()) break;
  }
  engine_.RunQuitCallbacks();
  return 0;
}

void Console::AddBuiltins() {
  auto readRef = [](std::string_view ref, RefTarget& t, bool forCall = false) -> std::string {
    std::string error;
    if (!EvaluateRef(ref, t, error, forCall)) return error.empty() ? "bad reference" : error;
    return {};
  };

  AddCommand("load", [](Console& c, std::string_view rest) {
    std::string scene = TextArg(NextWord(rest));
    if (scene.empty()) return ConsoleReply::Bad("load needs a scene");
    std::string error;
    if (!c.engine().LoadSceneAndStart(scene, error)) return ConsoleReply::Bad(error);
    return ConsoleReply::Value(SceneManager::ActiveSceneName());
  });

  AddCommand("frames", [](Console& c, std::string_view rest) {
    double n;
    if (!ParseNumber(NextWord(rest), n) || n < 0) return ConsoleReply::Bad("frames needs a count");
    c.AdvanceFrames(static_cast<long long>(n));
    return ConsoleReply::Value(Time::frameCount());
  });

  AddCommand("wait", [](Console& c, std::string_view rest) {
    double s;
    if (!ParseNumber(NextWord(rest), s) || s < 0) return ConsoleReply::Bad("wait needs seconds");
    c.AdvanceFrames(static_cast<long long>(std::ceil(s / c.frameSeconds() - 1e-9)));
    return ConsoleReply::Value(Time::time());
  });

  AddCommand("until", [readRef](Console& c, std::string_view rest) {
    double limit;
    if (!ParseNumber(NextWord(rest), limit) || limit < 0) return ConsoleReply::Bad("until needs seconds");
    std::string_view ref = NextWord(rest);
    std::string_view op = NextWord(rest);
    Json expected;
    if (!IsCompareOp(op) || !ParseJson(rest, expected)) return ConsoleReply::Bad("until SECONDS REF OP VALUE");
    long long maxFrames = static_cast<long long>(std::ceil(limit / c.frameSeconds() - 1e-9));
    for (long long frame = 0;; ++frame) {
      RefTarget t;
      std::string error = readRef(ref, t);
      if (!error.empty()) return ConsoleReply::Bad(error);
      Json actual = t.ToJson();
      std::string cmpError;
      if (CompareValues(actual, op, expected, cmpError))
        return ConsoleReply::Value(static_cast<double>(frame) * c.frameSeconds());
      if (!cmpError.empty()) return ConsoleReply::Bad(cmpError);
      if (frame >= maxFrames || c.engine().quitRequested())
        return ConsoleReply::Fail("not reached in " + std::to_string(limit) + " s; actual " + actual.dump());
      c.AdvanceFrames(1);
    }
  });

  auto get = [readRef](Console& c, std::string_view rest, bool print) {
    RefTarget t;
    std::string error = readRef(NextWord(rest), t);
    if (!error.empty()) return ConsoleReply::Bad(error);
    Json v = t.ToJson();
    if (print && c.printTo) *c.printTo << v.dump() << '\n' << std::flush;
    return ConsoleReply::Value(v);
  };
  AddCommand("get", [get](Console& c, std::string_view rest) { return get(c, rest, false); });
  AddCommand("print", [get](Console& c, std::string_view rest) { return get(c, rest, true); });

  AddCommand("set", [readRef](Console&, std::string_view rest) {
    std::string_view ref = NextWord(rest);
    Json value;
    if (!ParseJson(rest, value)) return ConsoleReply::Bad("set REF VALUE: VALUE is not JSON");
    RefTarget t;
    std::string error = readRef(ref, t);
    if (!error.empty()) return ConsoleReply::Bad(error);
    if (!t.assign) return ConsoleReply::Bad(std::string(ref) + " cannot be set");
    ReadContext ctx = ConsoleReadContext();
    if (!t.assign(value, ctx)) return ConsoleReply::Bad(ctx.error);
    return ConsoleReply::Value(value);
  });

  AddCommand("call", [readRef](Console&, std::string_view rest) {
    std::string_view ref = NextWord(rest);
    RefTarget t;
    std::string error = readRef(ref, t, true);
    if (!error.empty()) return ConsoleReply::Bad(error);
    if (!t.op || !t.component) return ConsoleReply::Bad(std::string(ref) + " names no operation of a component");
    std::vector<Json> values;
    if (!ParseArgs(rest, values, error)) return ConsoleReply::Bad(error);
    std::vector<OpArg> args;
    for (Json& v : values) args.push_back({std::move(v), nullptr});
    ReadContext ctx = ConsoleReadContext();
    Json result = t.op->invoke(*t.component, args, ctx);
    if (!ctx.error.empty()) return ConsoleReply::Bad(t.op->name + ": " + ctx.error);
    return ConsoleReply::Value(result);
  });

  AddCommand("click", [readRef](Console&, std::string_view rest) {
    std::string_view ref = NextWord(rest);
    RefTarget t;
    std::string error = readRef(ref, t);
    if (!error.empty()) return ConsoleReply::Bad(error);
    GameObject* go = t.object ? t.object : (t.component ? &t.component->gameObject() : nullptr);
    if (!go) return ConsoleReply::Bad(std::string(ref) + " is no object");
    return ConsoleReply::Value(UI::Click(*go));
  });

  AddCommand("expect", [readRef](Console&, std::string_view rest) {
    std::string_view ref = NextWord(rest);
    std::string_view op = NextWord(rest);
    Json expected;
    if (!IsCompareOp(op) || !ParseJson(rest, expected)) return ConsoleReply::Bad("expect REF OP VALUE");
    RefTarget t;
    std::string error = readRef(ref, t);
    if (!error.empty()) return ConsoleReply::Bad(error);
    Json actual = t.ToJson();
    if (CompareValues(actual, op, expected, error)) return ConsoleReply::Value(true);
    if (!error.empty()) return ConsoleReply::Bad(error);
    return ConsoleReply::Fail("actual " + actual.dump());
  });

  auto placement = [](std::string_view& rest, Vector3& pos, std::optional<float>& yaw) {
    double v[4];
    int n = 0;
    for (; n < 4 && !Trim(rest).empty(); ++n)
      if (!ParseNumber(NextWord(rest), v[n])) return false;
    if (n < 3) return false;
    pos = Vector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    if (n == 4) yaw = static_cast<float>(v[3]);
    return true;
  };

  AddCommand("spawn", [placement](Console&, std::string_view rest) {
    std::string name = TextArg(NextWord(rest));
    Vector3 pos;
    std::optional<float> yaw;
    if (name.empty() || !placement(rest, pos, yaw)) return ConsoleReply::Bad("spawn TEMPLATE X Y Z [YAW]");
    GameObject* tmpl = Prefabs::Get(name);
    if (!tmpl) return ConsoleReply::Bad("unknown template '" + name + "'");
    GameObject& copy = Instantiate(*tmpl, pos, Quat::Euler(0, yaw.value_or(0), 0));
    return ConsoleReply::Value(UniquePathOf(copy));
  });

  AddCommand("move", [readRef, placement](Console&, std::string_view rest) {
    std::string_view ref = NextWord(rest);
    Vector3 pos;
    std::optional<float> yaw;
    if (!placement(rest, pos, yaw)) return ConsoleReply::Bad("move REF X Y Z [YAW]");
    RefTarget t;
    std::string error = readRef(ref, t);
    if (!error.empty()) return ConsoleReply::Bad(error);
    GameObject* go = t.object ? t.object : (t.component ? &t.component->gameObject() : nullptr);
    if (!go) return ConsoleReply::Bad(std::string(ref) + " is no object");
    go->transform().set_position(pos);
    if (yaw) go->transform().set_rotation(Quat::Euler(0, *yaw, 0));
    return ConsoleReply::Value(UniquePathOf(*go));
  });

  AddCommand("destroy", [readRef](Console&, std::string_view rest) {
    std::string_view ref = NextWord(rest);
    RefTarget t;
    std::string error = readRef(ref, t);
    if (!error.empty()) return ConsoleReply::Bad(error);
    Object* o = t.object ? static_cast<Object*>(t.object) : t.component;
    if (!o) return ConsoleReply::Bad(std::string(ref) + " is no object");
    Destroy(o);
    return ConsoleReply::Value(true);
  });

  AddCommand("input", [](Console&, std::string_view rest) {
    std::string_view verb = NextWord(rest);
    std::string name = TextArg(NextWord(rest));
    if (name.empty()) return ConsoleReply::Bad("input needs a name");
    if (verb == "hold") {
      Controls::Hold(name);
    } else if (verb == "release") {
      Controls::Release(name);
    } else if (verb == "tap") {
      Controls::Tap(name);
    } else if (verb == "axis") {
      double v;
      if (!ParseNumber(NextWord(rest), v)) return ConsoleReply::Bad("input axis NAME VALUE");
      Controls::SetAxis(name, static_cast<float>(v));
    } else {
      return ConsoleReply::Bad("input hold|release|tap|axis NAME");
    }
    return ConsoleReply::Value(true);
  });

  AddCommand("log", [](Console& c, std::string_view rest) {
    std::string_view verb = NextWord(rest);
    if (verb == "mark") {
      c.log_.Mark();
      return ConsoleReply::Value(true);
    }
    std::string text = TextArg(rest);
    if (verb == "has") return ConsoleReply::Value(c.log_.Has(text));
    if (verb == "count") return ConsoleReply::Value(c.log_.Count(text));
    return ConsoleReply::Bad("log mark|has TEXT|count TEXT");
  });

  AddCommand("quit", [](Console& c, std::string_view) {
    c.engine().RunQuitCallbacks();
    ConsoleReply r = ConsoleReply::Value(true);
    r.quit = true;
    return r;
  });
}

}  // namespace zs
