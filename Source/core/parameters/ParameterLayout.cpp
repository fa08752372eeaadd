/*
 * Builds the layout from the parameter table, one parameter per row, in table order.
 */
#include "core/parameters/ParameterLayout.h"

#include "core/parameters/ParameterTable.h"

ParameterLayout createQorvParameterLayout()
{
    ParameterLayout layout;
    for (const auto& row : Qorv::getParameterTable())
        layout.add(row.createParameter());
    return layout;
}
