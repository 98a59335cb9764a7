#include "Glimra/App/GlimraAppLauncher.hpp"

int main(int argc, char** argv) { return GlimraAppLauncher::main(argc, argv); }
