// The reference-tool runner of the engine tests, shared here.
#include "engine/support_tools.cpp"
