// The engine's options, declared once: each with its name, type, default,
// range and the setter that applies a value. UCI lists them as "option name
// ..." and takes "setoption"; XBoard offers those it has no command of its
// own for as "feature option=..." and takes "option NAME=VALUE"; the
// console's commands go through the same setters. A front end checks a
// value in its own protocol's words and hands the setter the option's own
// form: "true" or "false" for a check box, digits for a spin, the text
// for a string, nothing for a button.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Engine;

enum class OptionType { Check, Spin, Button, String };

// What a setter has to say: whether the value was taken, and a message for
// the user (refusals always say why; some settings say what they did).
struct OptionResult {
    bool accepted = true;
    std::string message;
};

// The front ends that offer an option; the others set the same thing by
// commands of their own (XBoard's "memory", "cores", "variant", "hard").
enum OptionFronts : unsigned { UciOnly = 1, BothFronts = 3 };

struct Option {
    std::string name;
    OptionType type = OptionType::Check;
    std::string default_value;  // empty for a button
    int64_t min = 0;            // spin only
    int64_t max = 0;
    std::function<OptionResult(Engine&, const std::string&)> on_change;
    // The value in force, in the option's own form (for the options both
    // front ends offer: XBoard's feature list shows it).
    std::function<std::string(const Engine&)> value;
    unsigned fronts = BothFronts;
    // The number of lines and the playing level: XBoard reads their values
    // and reports their refusals as it does for its own level commands.
    bool level = false;
};

class OptionsMap {
   public:
    void add(Option option) { options_.push_back(std::move(option)); }
    // In the order they were added, which is the order both front ends list.
    const std::vector<Option>& all() const { return options_; }
    // The option of exactly this name; null when there is none.
    const Option* find(const std::string& name) const;

   private:
    std::vector<Option> options_;
};
