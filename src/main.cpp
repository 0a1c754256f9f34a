// vektor: reads a vector of reals at the console, lists it, sorts it and
// lists it again.
#include "app/command_line.h"
#include "failure/run.h"

int main(int argc, char* argv[]) {
    vektor::failure::EndRun(vektor::failure::RunProgram(vektor::app::ChooseRun(argc, argv)));
}
