/*
 * Builds a KestroveProcessor and checks that getName returns the product's name.
 */
#include "engine/processor/KestroveProcessor.h"

#include <gtest/gtest.h>

TEST (Smoke, ProcessorHasItsName)
{
    KestroveProcessor processor;
    EXPECT_EQ (processor.getName(), "TAMREL Kestrove");
}
