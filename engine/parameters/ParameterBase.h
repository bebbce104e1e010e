#pragma once

#include <string>

/** A parameter slot of the engine: its index in the ParameterList, its name (the parameter ID of
    the host, the parameter tree and the preset files) and how many display values it carries. */
class ParameterBase
{
public:
    ParameterBase (int slotId, std::string slotName, int displayValues)
        : id (slotId), name (std::move (slotName)), displayValueCount (displayValues)
    {
    }

    virtual ~ParameterBase() = default;

    /** Index in the list's by-id table. */
    const int id;
    /** Parameter ID, e.g. "KickTune". */
    const std::string name;
    /** 0 for a host parameter; at least 1 for a display value (the size of its kernel array). */
    const int displayValueCount;
};

/** A display-only value that the kernel writes and the editor shows; never a host parameter.
    Views that draw several related values (a curve's corner, knee and level, say) read them from
    one slot of that many values. */
class ParameterUI : public ParameterBase
{
public:
    ParameterUI (int slotId, std::string slotName, int displayValues = 1)
        : ParameterBase (slotId, std::move (slotName), displayValues)
    {
    }
};
