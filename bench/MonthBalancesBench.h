/*
 * Declares the registration of the month-end balance benchmark cases.
 */
#pragma once

void registerMonthBalanceBenchmarks();
