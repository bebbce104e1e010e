#pragma once

/** Told which page the user chose. */
class PageSelectorDelegate
{
public:
    virtual ~PageSelectorDelegate() = default;
    virtual void pageSelected (int index) = 0;
};
