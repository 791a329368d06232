// A gtest fixture whose parameter names the module's end (tests/support/module_end.h), alone or
// first in a tuple with a case of a table: one test body runs over every transport of the build.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/connection_state.h"
#include "tests/support/module_end.h"
#include "tests/support/recording_log.h"

namespace varnok::test {

inline void PrintTo(ModuleEndKind kind, std::ostream* out) { *out << ModuleEndName(kind); }

// The module's end a parameter names: the parameter itself, or the first of its tuple.
inline ModuleEndKind KindOf(ModuleEndKind kind) { return kind; }
template <typename... Rest>
ModuleEndKind KindOf(const std::tuple<ModuleEndKind, Rest...>& param) {
    return std::get<0>(param);
}

// A connection to a new module end of the parameter's kind, made before each test.
template <typename Param = ModuleEndKind>
class OverModuleEnd : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        end = MakeModuleEnd(KindOf(this->GetParam()));
        ASSERT_TRUE(end);
        ASSERT_TRUE(end->Connect(state, log));
    }

    ConnectionState state;
    RecordingLog log;
    std::unique_ptr<ModuleEnd> end;  // last: disconnects before the state and the log go
};

// Test names: the kind, then each further part of the parameter (a case's `name`, or a number).
template <typename Part>
std::string ParamPartName(const Part& part) {
    if constexpr (std::is_same_v<Part, ModuleEndKind>) {
        return ModuleEndName(part);
    } else if constexpr (std::is_arithmetic_v<Part>) {
        return std::to_string(part);
    } else {
        return part.name;
    }
}

struct ModuleEndParamName {
    std::string operator()(const ::testing::TestParamInfo<ModuleEndKind>& info) const {
        return ModuleEndName(info.param);
    }
    template <typename... Parts>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Parts...>>& info) const {
        return std::apply([](const auto&... part) { return Join({ParamPartName(part)...}); }, info.param);
    }

private:
    static std::string Join(std::initializer_list<std::string> parts) {
        std::string name;
        for (const std::string& part : parts) name += (name.empty() ? "" : "_") + part;
        return name;
    }
};

}  // namespace varnok::test
