#pragma once

// Readers of the settings rows that switch behaviour per company, year and document kind.
// A missing row, a Null value or a too-short flag string reads as empty: every switch off, every
// number 0. A read that fails is shown to the user and reads as empty too, except while a save's
// transaction is open (db::AnyTransactionOpen): then it is thrown, so that the save rolls back.

#include <QString>

#include <vector>

// The character at a 1-based position; empty beyond the end.
QString FlagAt(const QString& flags, int position);
// The whole-number value of that character; a blank, a letter or nothing reads as 0.
int FlagNumber(const QString& flags, int position);

// NewMst.NewRes1 of a company (system database).
QString ReadNewRes1(int companyId);
// The company's edit/delete password: the first 15 characters of NewMst.NewRes2, trimmed.
QString ReadEditDelPassword(int companyId);

// Production mode of the automatic documents from SysSet.Set1: "2" issue, "3" issue and receipt,
// "0" switched off, "" no row or an empty value.
QString ReadProductionMode(int companyId);

// DocSet.Set1 of the first row among the document ids, as the database returns it.
QString ReadDocSetFlags(int companyId, const std::vector<int>& docIds);

struct DocValidity {
    bool strict = false;   // first character "1": optional fields become mandatory
    QString note;          // shown unchanged in the window's note label
};
DocValidity ReadDocValid(int companyId, const QString& docType, int docId);

// Link steps from a document kind back to the sales order; 0 without a row.
int ReadLinkSteps(int companyId, int docId, const QString& docType);

// FormDef.FormName of a menu for the open company and year; empty without a row.
QString ReadFormName(int companyId, int yearId, const QString& menuName);

// A link definition between two document kinds (AgQDef).
struct LinkDefinition {
    int id = 0;
    QString name;
    QString baseType;   // DocType1: "1" documents, "2" orders, "3" schedules
    int baseDocId = 0;  // DocId1
    QString targetType; // DocType2
    int targetDocId = 0;
    QString baseEdit;   // "1" no delete once drawn, "2" no edit, "4" neither
    QString linkBase;
    QString nextValid;

    bool blocksDelete() const { return baseEdit == QLatin1String("1") || baseEdit == QLatin1String("4"); }
    bool blocksEdit() const { return baseEdit == QLatin1String("2") || baseEdit == QLatin1String("4"); }
};
std::vector<LinkDefinition> LinkDefinitionsWithBase(int companyId, const QString& baseType, int baseDocId);
std::vector<LinkDefinition> LinkDefinitionsWithTarget(int companyId, const QString& targetType, int targetDocId);
