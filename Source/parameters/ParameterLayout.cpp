/*
 * Fills a host parameter layout with one parameter per table row, in table order.
 */
#include "parameters/ParameterLayout.h"

#include "parameters/ParameterTable.h"

ParameterLayout createQorvParameterLayout()
{
    ParameterLayout layout;
    for (const auto& row : Qorv::getParameterTable())
        layout.add(row.createParameter());
    return layout;
}
