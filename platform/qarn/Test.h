// Registration of tests that live in a shared library. qarn is googletest as a shared library, so that a host and every
// library that it loads share one registry.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qarn {

class TestBase : public testing::Test {};

/// The fixture of a parameterized suite. Name the suite with an alias of it, and write its patterns with TEST_P.
template <class Param>
struct ParamTestBase : TestBase, testing::WithParamInterface<Param> {};

/// What QARN_TEST does while its library loads.
template <class Test>
testing::TestInfo* RegisterTest(const char* suite, const char* name, const char* file, int line) {
  using namespace testing::internal;
  return MakeAndRegisterTestInfo(suite, name, nullptr, nullptr, CodeLocation(file, line), GetTestTypeId(), nullptr,
                                 nullptr, new TestFactoryImpl<Test>);
}

/// What QARN_INSTANTIATE_TEST_SUITE_P does while its library loads.
template <class Fixture, class Values, class Name>
int Instantiate(const std::string& prefix, const char* suite, Values values, Name name, const char* file, int line) {
  auto& registry = testing::UnitTest::GetInstance()->parameterized_test_registry();
  return registry.GetTestSuitePatternHolder<Fixture>(suite, testing::internal::CodeLocation(file, line))
      ->AddTestSuiteInstantiation(prefix, values, name, file, line);
}

}  // namespace qarn

/// Like TEST, but the suite is a text, so that it can hold dots. The test's class is <name>_QarnClass_<line>.
#define QARN_TEST(suite, name) QARN_TEST_CLASS(suite, #name, GTEST_CONCAT_TOKEN_(name##_QarnClass_, __LINE__))

#define QARN_TEST_CLASS(suite, name, Class)                                                                \
  class Class : public testing::Test {                                                                     \
    void TestBody() override;                                                                              \
    static testing::TestInfo* const test_info_;                                                            \
  };                                                                                                       \
  testing::TestInfo* const Class::test_info_ = qarn::RegisterTest<Class>(suite, name, __FILE__, __LINE__); \
  void Class::TestBody()

/// Like INSTANTIATE_TEST_SUITE_P, but the prefix is a text. `values` is a function that returns the generator of the
/// parameters, and `name` one that names an instance.
#define QARN_INSTANTIATE_TEST_SUITE_P(prefix, Suite, values, name) \
  [[maybe_unused]] static const int k##Suite##Instantiated =       \
      qarn::Instantiate<Suite>(prefix, #Suite, values, name, __FILE__, __LINE__)
