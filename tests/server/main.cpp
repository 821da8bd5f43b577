#include "stores.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new fiskora::testing::ServerEnvironment);
    return RUN_ALL_TESTS();
}
