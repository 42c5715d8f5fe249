#include "main/form1.h"

// Satellite controls of the entry frame.
void Form1::CreaControlesSatelite() {}

// Start-up prepares the satellite list here.
void Form1::PreparaSatelites() {}
