// Random work file blocks for the tests of the readers that decode blocks
// in the export's form on their own: blocks as the export writes them of
// random records, the same with one byte or line end changed, and lines
// of hand edits, so that every way a block may depart from that form lies
// beside blocks in it.
#pragma once

#include <random>
#include <string>

// count blocks or broken stretches, each ended by a line end.
std::string random_work_blocks(std::mt19937& random, std::size_t count);
