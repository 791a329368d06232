// A measurement against its limits, and how it is written in messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/builtin_measurements.h"
#include "engine/item_measures.h"
#include "engine/measurement.h"

namespace varnok::test {
namespace {

// Every case goes through this one name and unit, so the failure texts below read "rssi_dbm = ...
// dBm"; only the value and the limits vary between cases.
Measurement Rssi(MeasuredValue value, MeasurementLimits limits) {
    Measurement m;
    m.name = "rssi_dbm";
    m.value = std::move(value);
    m.unit = "dBm";
    m.limits = std::move(limits);
    return m;
}

// The limits are written {lower, upper, exact text}, as LimitsText shows below: a lower bound
// alone reads ">= -70", an upper alone "<= 5", both "-100 to -50".
struct JudgeCase {
    MeasuredValue value;
    MeasurementLimits limits;
    MeasurementVerdict verdict;
};

class Verdicts : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(Verdicts, FollowTheLimits) {
    const JudgeCase& c = GetParam();
    EXPECT_EQ(Judge(Rssi(c.value, c.limits)), c.verdict);
}

// Traced: -79 under lower -70 fails; -70 equal to the lower bound passes, so bounds are inclusive;
// -69 over upper -70 fails; -49 over upper -50 fails. An empty value is NoValue whether or not
// limits exist. The text "-79" against a numeric bound fails rather than being read as a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, Verdicts,
    ::testing::Values(
        JudgeCase{-79.0, {}, MeasurementVerdict::None}, JudgeCase{-79.0, {-70.0, {}, {}}, MeasurementVerdict::Fail},
        JudgeCase{-70.0, {-70.0, {}, {}}, MeasurementVerdict::Pass},  // limits are inclusive
        JudgeCase{-69.0, {{}, -70.0, {}}, MeasurementVerdict::Fail},
        JudgeCase{-100.0, {-100.0, -50.0, {}}, MeasurementVerdict::Pass},
        JudgeCase{-49.0, {-100.0, -50.0, {}}, MeasurementVerdict::Fail}, JudgeCase{{}, {}, MeasurementVerdict::NoValue},
        JudgeCase{{}, {-100.0, {}, {}}, MeasurementVerdict::NoValue},
        JudgeCase{std::string("1.0"), {{}, {}, std::string("1.0")}, MeasurementVerdict::Pass},
        JudgeCase{std::string("1.1"), {{}, {}, std::string("1.0")}, MeasurementVerdict::Fail},
        JudgeCase{std::string("-79"), {-100.0, {}, {}}, MeasurementVerdict::Fail}));  // a text has no order

// The first measurement has no value but a limit, and the second is out of limits.
// FailingMeasurement still returns the second, so out of limits outranks no value whatever the
// order. Once the second is erased, the no-value one is returned with its own text.
TEST(Measurements, TheFirstOutOfLimitsFailsTheItemBeforeAnyWithoutValue) {
    std::vector<Measurement> all{Rssi({}, {-100.0, {}, {}}), Rssi(-79.0, {-70.0, {}, {}}), Rssi(-80.0, {})};
    all[1].name = "second";
    JudgeAll(all);
    ASSERT_NE(FailingMeasurement(all), nullptr);
    EXPECT_EQ(FailingMeasurement(all)->name, "second");
    // Failure text is name, " = ", the value as NumberText writes it, the unit, " out of limits ",
    // then the LimitsText of the limits.
    EXPECT_EQ(MeasurementFailureText(*FailingMeasurement(all)), "second = -79 dBm out of limits >= -70 dBm");
    all.erase(all.begin() + 1);
    EXPECT_EQ(MeasurementFailureText(*FailingMeasurement(all)), "rssi_dbm: no value");
}

// A built-in measurement that nobody asked for fails nothing when it cannot be read; one that
// was asked for (limits, or the operator's own) does.
TEST(Measurements, NoValueFailsOnlyWhatWasAskedFor) {
    // Without limits, a missing value is judged NoValue yet fails nothing.
    std::vector<Measurement> all{Rssi({}, {})};
    JudgeAll(all);
    EXPECT_EQ(all[0].verdict, MeasurementVerdict::NoValue);
    EXPECT_EQ(FailingMeasurement(all), nullptr);
    // No JudgeAll follows, so FailingMeasurement reads `required` itself rather than relying on a
    // verdict set earlier.
    all[0].required = true;
    EXPECT_NE(FailingMeasurement(all), nullptr);
}

// The double sum 0.1 + 0.2 is not exactly 0.3 but is written "0.3", while the six decimals of
// 35.685822 are all kept. An integral value has no decimal point. Empty limits give an empty text,
// and an exact text is quoted after "= ".
TEST(Measurements, NumbersAndLimitsReadAsWritten) {
    EXPECT_EQ(NumberText(-79), "-79");
    EXPECT_EQ(NumberText(0.412), "0.412");
    EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(NumberText(35.685822), "35.685822");
    EXPECT_EQ(LimitsText({-100.0, -50.0, {}}, "dBm"), "-100 to -50 dBm");
    EXPECT_EQ(LimitsText({{}, 5.0, {}}, "s"), "<= 5 s");
    EXPECT_EQ(LimitsText({{}, {}, std::string("1.0")}, ""), "= \"1.0\"");
    EXPECT_EQ(LimitsText({}, "dBm"), "");
}

// The name that stands for a built-in item must be one the item measures: a name that drifted
// from the item's own list would leave the caption without its value for good.
TEST(MainMeasurement, IsOneOfTheBuiltInItemsOwnMeasurements) {
    // Indexes 0 to 17 are checked. An index with no measurement names must have an empty main
    // name, and any other must have its main name in its own list. The count guards against the
    // loop passing because no index had any names.
    int itemsWithOne = 0;
    for (std::int32_t index = 0; index < 18; ++index) {
        const std::string main = BuiltInMainMeasurement(index);
        const std::vector<std::string> names = BuiltInMeasurementNames(index);
        if (names.empty()) {
            EXPECT_EQ(main, "") << "item " << index;
            continue;
        }
        ++itemsWithOne;
        EXPECT_NE(std::find(names.begin(), names.end(), main), names.end()) << "item " << index << ": " << main;
    }
    EXPECT_GT(itemsWithOne, 0);
    // Index 2's main name is pinned separately, since the other tests read rssi_dbm from that
    // item.
    EXPECT_EQ(BuiltInMainMeasurement(2), "rssi_dbm");
}

// Only name and value are set; unit, limits and verdict stay default.
Measurement Named(std::string name, MeasuredValue value) {
    Measurement m;
    m.name = std::move(name);
    m.value = std::move(value);
    return m;
}

TEST(MainMeasurement, IsTheBuiltInOneOrTheOperatorsFirstAndOnlyWithAValue) {
    // "ber" comes first in the vector, yet rssi_dbm is returned, so the built-in main name
    // decides, not the position.
    const std::vector<Measurement> signal{Named("ber", 0.0), Named("rssi_dbm", -79.0), Named(kDurationName, 0.2)};
    const Measurement* main = MainMeasurement(BuiltInMeasures(2), signal);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, "rssi_dbm");

    // Neither signal value is present, and the duration, though it has a value, is never taken in
    // their place.
    const std::vector<Measurement> unknown{Named("rssi_dbm", {}), Named("ber", {}), Named(kDurationName, 0.2)};
    EXPECT_EQ(MainMeasurement(BuiltInMeasures(2), unknown), nullptr) << "99 is no value, not a number to show";
    EXPECT_EQ(MainMeasurement(BuiltInMeasures(3), {Named(kDurationName, 0.2)}), nullptr)
        << "an item that measures only its duration has no main value";

    // The reads declare "first" before "second", while the taken measurements list "second" first.
    // The result "first" shows that the order of the reads decides. With no reads, nothing is main
    // even though every value is present.
    ItemMeasures own;
    own.reads.push_back(MeasurementReadRule{"first", 0, nullptr, "", {}});
    own.reads.push_back(MeasurementReadRule{"second", 1, nullptr, "", {}});
    const std::vector<Measurement> taken{Named("second", 2.0), Named("first", 1.0), Named(kDurationName, 0.2)};
    main = MainMeasurement(own, taken);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, "first");
    EXPECT_EQ(MainMeasurement(ItemMeasures{}, taken), nullptr);
}

}  // namespace
}  // namespace varnok::test
