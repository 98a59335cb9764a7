// glimra-cli: capture, clipboard, history, OCR, QR, redaction, beautify and
// video-to-GIF from a terminal.

#include "GlimraCLI/GlimraCLI.hpp"

int main(int argc, char** argv) { return GlimraCLI::main(argc, argv); }
