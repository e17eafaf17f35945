/*
 * Passes the command line to level_tool::main_entry, whose result becomes the exit status.
 */
#include "tool/level_tool.h"

int main(int argc, char **argv) { return level_tool::main_entry(argc, argv); }
