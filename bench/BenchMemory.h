#pragma once

// The program's peak resident memory (Linux): resetPeak() starts a new peak, peakMb() reads
// it in MB.
void resetPeak();
double peakMb();
