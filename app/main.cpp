/*
 * Hands the command line to editor::run, whose result becomes the exit code.
 */
#include "app/editor.h"

int main(int argc, char **argv) { return editor::run(argc, argv); }
