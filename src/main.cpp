// vektor: reads a vector of reals at the console, lists it, sorts it and
// lists it again.
#include "app/dialogue.h"
#include "failure/run.h"

int main() {
    vektor::failure::RunProgram(vektor::app::RunDialogue);
}
