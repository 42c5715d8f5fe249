#include "exchange/form6.h"

// The uploads and their answer time-out do nothing until they are built.
void Form6::Command6_Click() {}
void Form6::Command8_Click() {}
void Form6::Timer2_Timer() {}
