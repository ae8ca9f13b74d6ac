// The main of the GoogleTest programs. GoogleTest ends with 0 when tests were skipped, which
// ctest would count as passed: a run that passed with a skip ends with the skip code instead,
// so that ctest reports the test as skipped.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return ZORVANE_SKIP_EXIT_CODE;
    return status;
}
