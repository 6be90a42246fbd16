#include "driver/run_converter.h"

#include "platform/file_system.h"

int main(int argc, char** argv) { return run_converter(system_file_system(), argc, argv); }
