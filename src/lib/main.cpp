#include "src/lib/app.hpp"

int main(int argc, char** argv) {
    return fiskora::app::run(argc, argv);
}
