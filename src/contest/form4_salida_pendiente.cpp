// The contest output operations (Cabrillo, ADIF, deletion, transfer, FT4/FT8
// import) are not built yet: their menu entries do nothing for now.
#include "contest/form4.h"

void Form4::Command1_Click() {}
void Form4::Command2_Click() {}
void Form4::Command3_Click() {}
void Form4::Command4_Click() {}
void Form4::IMP_C_FT8_Click() {}
