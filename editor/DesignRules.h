#pragma once

#include <atomic>
#include <vector>

// A design's rules. The editor records parameter values into them from its parameter listener,
// on any thread, and applies them on its timer: the recorded fields are relaxed atomics.

/** Holds while the value of one parameter is one of a list (or, with an empty list, is not 0). */
struct DimCondition
{
    DimCondition (int index, std::vector<int> conditionValues)
        : parameterIndex (index), values (std::move (conditionValues))
    {
    }

    DimCondition (const DimCondition& other)
        : parameterIndex (other.parameterIndex),
          values (other.values),
          currentValue (other.currentValue.load (std::memory_order_relaxed))
    {
    }

    DimCondition& operator= (const DimCondition&) = delete;

    /** Index into the parameter list by id. */
    int parameterIndex;
    /** The values for which the condition holds. */
    std::vector<int> values;
    /** The parameter's value as last recorded. */
    std::atomic<int> currentValue { 0 };
};

/** Dims or undims containers by conditions on parameter values. */
struct DimRule
{
    DimRule (std::vector<DimCondition> ruleConditions, std::vector<int> ruleTargets, bool any)
        : conditions (std::move (ruleConditions)), targets (std::move (ruleTargets)), anyCondition (any)
    {
    }

    std::vector<DimCondition> conditions;
    /** Ids of the containers the rule dims or undims. */
    std::vector<int> targets;
    /** True: undimmed when any condition holds; false: only when all hold. */
    bool anyCondition;
    /** A recorded value changed since the rule was last applied. */
    std::atomic<bool> dirty { false };
};

/** Shows one group of containers by the value of a parameter and hides the others. */
struct SwitchRule
{
    SwitchRule (int index, std::vector<std::vector<int>> ruleGroups)
        : parameterIndex (index), groups (std::move (ruleGroups))
    {
    }

    int parameterIndex;
    /** Container ids per group; group n shows when the value is n. */
    std::vector<std::vector<int>> groups;
    std::atomic<bool> dirty { false };
    /** The parameter's value as last recorded. */
    std::atomic<int> selectedGroup { 0 };
};
