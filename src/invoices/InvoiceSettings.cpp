/*
 * Turns the company's three stored settings strings into the switches of the invoice window.
 * ReadInvoiceSettings fetches the DocSet string, the production mode and NewRes1;
 * ParseInvoiceSettings takes the production mode unchanged and reads single positions of the other
 * two through FlagAt and FlagNumber.
 */
#include "InvoiceSettings.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Settings.h"

InvoiceSettings ParseInvoiceSettings(const QString& productionMode, const QString& docSet, const QString& newRes1)
{
    InvoiceSettings s;
    s.productionDocMode = productionMode;
    s.noExciseMode = FlagAt(docSet, 11) == QLatin1String("1");
    s.confirmTaxOn = FlagNumber(docSet, 19);
    s.consigneeCustomerRequired = FlagNumber(docSet, 20);
    s.showAddColumn = FlagNumber(docSet, 21);
    s.addColumnMode = FlagNumber(docSet, 22);
    // Up to 15 characters from index 22, counted from zero; a shorter string gives fewer
    // characters or an empty caption.
    s.addColumnCaption = docSet.mid(22, 15);
    s.showLRFields = FlagNumber(docSet, 13);
    s.showOrderFields = FlagNumber(docSet, 14);
    s.showJobColourFields = FlagNumber(docSet, 15);
    s.showDestination = FlagNumber(docSet, 16);
    s.showVehicleNo = FlagNumber(docSet, 17);
    s.showTransport = FlagNumber(docSet, 18);
    s.showTaxOn = FlagNumber(newRes1, 34);
    s.linkedRateSource = FlagNumber(newRes1, 18);
    s.rateNeedsPassword = FlagNumber(newRes1, 36);
    s.stockControlMode = FlagNumber(newRes1, 8);
    s.orderCheckOnProduct = FlagNumber(newRes1, 37);
    return s;
}

InvoiceSettings ReadInvoiceSettings(int companyId)
{
    QString docSet;
    // Without a DocSet connection the string stays empty and every switch read from it is off.
    if (gcnDocSet)
        docSet = GetFieldValue(*gcnDocSet,
                               "SELECT Set1 FROM DocSet WHERE NewId = ? AND DocId IN (161, 185) "
                               "ORDER BY DocId LIMIT 1",
                               {companyId})
                     .toQString();
    return ParseInvoiceSettings(ReadProductionMode(companyId), docSet, ReadNewRes1(companyId));
}
