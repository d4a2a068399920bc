#include "InvoiceLayout.h"

InvoiceLayout LayoutFor(const InvoiceSettings& s)
{
    InvoiceLayout l;
    l.excise = !s.noExciseMode;
    l.taxOnBox = s.showTaxOn == 1;
    // Consignee and customer go when either switch takes them away; the address stands in their
    // place only when the company asks for neither.
    l.consigneeCustomer = s.consigneeCustomerRequired != 0 && !s.noExciseMode;
    l.partyAddress = s.consigneeCustomerRequired == 0;
    l.lr = s.showLRFields == 1;
    l.order = s.showOrderFields == 1;
    l.jobColour = s.showJobColourFields == 1;
    l.destination = s.showDestination == 1;
    l.vehicleNo = s.showVehicleNo == 1;
    l.transport = s.showTransport == 1;
    l.addColumn = s.showAddColumn == 1;
    return l;
}

QString AddColumnRateHeader(const InvoiceSettings& s)
{
    return s.addColumnCaption.trimmed() + QStringLiteral("%");
}

QString AddColumnValueHeader(const InvoiceSettings& s)
{
    return s.addColumnCaption.trimmed() + QStringLiteral(" Val");
}
