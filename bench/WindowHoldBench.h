/*
 * Declares a single argument-less, result-less registration function for the window-hold benchmark
 * cases.
 */
#pragma once

void registerWindowHoldBenchmarks();
