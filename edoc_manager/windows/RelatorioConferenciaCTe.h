#pragma once

#include "platform/fiscal_print/Dacte.h"
#include "platform/fiscal_print/FolhaDocumento.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The CT-e of the DACTE conference (Q_DacteConferencia): those of key list 5 (`manual` 0, issued by the
// system) or of key list 25 (`manual` 1, typed by hand), in the order of their ids, read in one statement
// each for the CT-e, their documents (Q_DocDacte, in the order of their keys), their freight components
// (Q_ServicoDacte, followed by the "TARIFA" line), their cargo and their vehicles. Amounts in pt-BR with
// two decimals.
std::vector<fiscalprint::DadosDacte> ctesConferencia(db::Connection &c, int manual);

// The "TARIFA" line's value: the sum of the components divided by the cargo's total of each of the units
// "01" (in thousands) and "02", summed over those units; a unit without quantity adds 0, and cargo only in
// other units gives 0.
double tarifaDacte(double somaComponentes, double quantidadeUnidade01, double quantidadeUnidade02);

// The DACTE conference both managers show for a CT-e that the server cannot render (not authorised, not in
// FS-DA contingency): each CT-e drawn as its DACTE with the stamp "Documento", "para", "Conferência", and
// the page label "1/" + the report's running count of CT-e at the top of the CT-e's first page.
class RelatorioConferenciaCTe
{
public:
    // The page counter both reports share; the preview sets it to 0 before and after each report.
    int contadorPaginas = 0;
    // Tag of the logo image: 1 once the company logo has been loaded (once per report object).
    int ppImageDacteTag() const { return m_tagLogotipo; }

    // The pages of the CT-e of the key list of `manual`; none when it holds none.
    fiscalprint::FolhaDocumento prepara(db::Connection &c, int manual);
    QByteArray pdf(db::Connection &c, int manual);

private:
    int m_tagLogotipo = 0;
    QImage m_logotipo;
};

} // namespace korva::edoc_manager
