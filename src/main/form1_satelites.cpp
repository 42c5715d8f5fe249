#include "main/form1.h"

// Start-up prepares the satellite list here.
void Form1::PreparaSatelites() {}
