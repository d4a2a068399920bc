#pragma once

// Puts the invoice window behind the "&Sales Invoice" menu when the company's entry-form setting
// names it. Called once by the program at start-up.
void RegisterInvoiceWindows();
