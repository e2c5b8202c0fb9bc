// Tarvo Slidora: the native host process.
#include <string>
#include <vector>

#include "core/application.h"

int main(int argc, char** argv) {
  tarvo_slidora::run_application(std::vector<std::string>(argv, argv + argc));
}
