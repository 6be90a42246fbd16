#include "driver/run_converter.h"

#include "platform/batch_file_system.h"

int main(int argc, char** argv) { return run_converter(system_batch_file_system(), argc, argv); }
