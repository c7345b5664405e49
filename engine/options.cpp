#include "engine/options.h"

const Option* OptionsMap::find(const std::string& name) const {
    for (const Option& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}
