// What the runner measures on the scripted port: the values it reads from the replies of a
// built-in item, the limits that end an item "out of limits" or "no value", and a value that
// comes only after the last step. What the module receives and what the log shows stay the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/script_runner.h"
#include "tests/engine/runner_fakes.h"
#include "tests/support/recording_log.h"
#include "tests/support/scripted_transport.h"

namespace varnok::test {
namespace {

using Events = std::vector<std::string>;

class Measured : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection.Connect(port));
        state.BeginRun();
    }

    const Measurement& Named(const RunResult& result, const std::string& name) {
        for (const Measurement& m : result.measurements)
            if (m.name == name) return m;
        ADD_FAILURE() << "no measurement " << name;
        static const Measurement none;
        return none;
    }

    RunResult RunItemTwo(const std::string& reply, std::vector<MeasurementLimitRule> limits = {}) {
        port->Answer("AT+CSQ\r", {"\r\n" + reply + "\r\n\r\nOK\r\n"});
        measures = BuiltInMeasures(2);
        measures.limits = std::move(limits);
        run.context.measures = &measures;
        return RunTestItem(2, run.context);
    }

    std::shared_ptr<ScriptedTransport> port = std::make_shared<ScriptedTransport>();
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
    RunBench run{state, log};
    ItemMeasures measures;
};

TEST_F(Measured, ItemTwoReadsTheSignalStrengthInDbmAndPassesWithoutLimits) {
    const RunResult result = RunItemTwo("+CSQ: 17,99");
    EXPECT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_EQ(std::get<double>(Named(result, "rssi_dbm").value), -79);
    EXPECT_EQ(Named(result, "rssi_dbm").unit, "dBm");
    EXPECT_EQ(Named(result, "rssi_dbm").verdict, MeasurementVerdict::None);
    EXPECT_EQ(Named(result, "ber").verdict, MeasurementVerdict::NoValue);  // 99: not known
    EXPECT_TRUE(Named(result, kDurationName).HasValue());
    EXPECT_EQ(port->Written(), "AT+CSQ\r");
    EXPECT_EQ(log.Text(), "AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

TEST_F(Measured, AValueOutsideItsLimitsFailsTheItemNamingValueAndLimit) {
    const RunResult result = RunItemTwo("+CSQ: 17,99", {{"rssi_dbm", {-70.0, {}, {}}}});
    EXPECT_EQ(result.outcome, RunOutcome::OutOfLimits);
    ASSERT_NE(FailingMeasurement(result.measurements), nullptr);
    EXPECT_EQ(MeasurementFailureText(*FailingMeasurement(result.measurements)),
              "rssi_dbm = -79 dBm out of limits >= -70 dBm");
    // The item's steps all ran and the controls came back, as after any failed item.
    EXPECT_EQ(run.controls.Events(), (Events{"clear", "disable", "enable"}));
    EXPECT_EQ(log.Text(), "AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

TEST_F(Measured, AValueWithinItsLimitsPasses) {
    EXPECT_EQ(RunItemTwo("+CSQ: 20,1", {{"rssi_dbm", {-100.0, -50.0, {}}}}).outcome, RunOutcome::Completed);
}

// A malformed value reads as no value: the item passes as before without limits, and fails as
// "no value" once a limit asks for the value; never a 0 taken for -113 dBm.
TEST_F(Measured, AMalformedValueIsNoValueAndFailsOnlyWhereAValueIsAskedFor) {
    const RunResult plain = RunItemTwo("+CSQ: x,");
    EXPECT_EQ(plain.outcome, RunOutcome::Completed);
    EXPECT_FALSE(Named(plain, "rssi_dbm").HasValue());
    state.BeginRun();
    const RunResult limited = RunItemTwo("+CSQ: x,", {{"rssi_dbm", {-100.0, {}, {}}}});
    EXPECT_EQ(limited.outcome, RunOutcome::NoValue);
    EXPECT_EQ(MeasurementFailureText(*FailingMeasurement(limited.measurements)), "rssi_dbm: no value");
}

// A failed step is the item's failure; its measurements are kept but judge nothing more.
TEST_F(Measured, AnErrorReplyStaysTheOutcomeWhateverTheLimits) {
    port->Answer("AT+CSQ\r", {"\r\n+CME ERROR: 30\r\n"});
    measures = BuiltInMeasures(2);
    measures.limits = {{"rssi_dbm", {-70.0, {}, {}}}};
    run.context.measures = &measures;
    const RunResult result = RunTestItem(2, run.context);
    EXPECT_EQ(result.outcome, RunOutcome::ErrorReply);
    EXPECT_FALSE(Named(result, "rssi_dbm").HasValue());
}

// Item 12's OK comes before the module has connected: the runner waits after the last step for
// the indication and times the connection from the command.
TEST_F(Measured, TheTcpConnectTimeIsTakenFromTheIndicationAfterTheLastStep) {
    port->Answer("AT+KTCPCNX=1\r",
                 {"\r\nOK\r\n", "\r\n+KTCP_IND: 1,1\r\n"},
                 std::chrono::milliseconds(0),
                 std::chrono::milliseconds(300));
    const RunResult result = RunTestItem(12, run.context);
    EXPECT_EQ(result.outcome, RunOutcome::Completed);
    const Measurement& connect = Named(result, "tcp_connect_s");
    ASSERT_TRUE(connect.HasValue());
    EXPECT_GE(std::get<double>(connect.value), 0.2);
    EXPECT_EQ(port->Written(), "AT+KTCPCNX=1\r");
}

// The wait after the last step ends at a stop request, as every wait of a run does.
TEST_F(Measured, AStopRequestEndsTheWaitAfterTheLastStep) {
    port->Answer("AT+KTCPCNX=1\r", {"\r\nOK\r\n"});
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        state.RequestRunStop();
    });
    const RunResult result = RunTestItem(12, run.context);
    stopper.join();
    EXPECT_EQ(result.outcome, RunOutcome::Stopped);
    EXPECT_FALSE(Named(result, "tcp_connect_s").HasValue());
}

}  // namespace
}  // namespace varnok::test
