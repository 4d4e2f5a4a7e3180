#pragma once

#include "edoc_manager/core/CamposTx2.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The MDF-e's TX2 text (layout 3.00), as both managers build it from the manifest's row (read through the
// view KORVA_FIS.V_MDFE) and its tables: the header between "incluirenviMDFe" and "salvarenviMDFe", then the
// loading towns, the route states, the unloading towns with the documents unloaded in each, the seals, the
// road modal, the CIOT, the drivers, the trailers, the toll vouchers, the contracting parties, the insurance
// with its endorsements, the freight payments, their components and their instalments. Each block is read
// by one statement for the whole manifest (the documents of every town at once), so that the time of a
// manifest grows with its rows and not with round trips.
//
// Field values follow the national layout: codes left-padded with zeros, amounts with two decimals and a
// decimal point, dates as yyyy-mm-dd, the gross weight with four decimals after the 0.0001 the authority
// asks for; an empty text writes no line, as a null does.

// One MDF-e while a batch is built; the caller fills `id_mdfe`.
struct TMDFe
{
    int id_mdfe = 0;
    QStringList MDFe;              // the TX2 lines of the manifest (without "Formato=tx2")
    QString chave_acesso;          // 44 digits
    QString descricaoFormaEmissao; // "NORMAL" or "CONTINGENCIA"
    QString situacao, descricao_situacao, retorno_completo;
};

// What the console gives the builder.
// "-03:00": the offset of the database's clock, as the dates of the texts and events carry it.
QString fusoDaSessao(korva::db::Connection &c);

struct ContextoTx2MDFe
{
    QString ambiente = QStringLiteral("P"); // environment letter of the technical notes' dates (LetraAmbiente)
    QString codigoCsrt;                      // the technician's security code (a secret: only its hash is written)
    // The time zone written after the emission date ("-03:00"); empty: the database session's.
    QString fusoHorario;
};

// Which technical notes are in force for the manifest (they switch fields on and off).
struct NotasTecnicasMDFe
{
    bool nt2021001 = false; // "2021.001" version 1.01
    bool nt2021002 = false; // "2021.002" version 1.02
    bool nt2022001 = false; // "2022.001" version 1.00
};
NotasTecnicasMDFe notasTecnicasMDFe(korva::db::Connection &c, double idMdfe, const QString &ambiente);

// The next batch number of the MDF-e sends (KORVA_FIS.SQ_MDFE_NUMERO_LOTE).
qint64 gerarNumeroLoteMDFe(korva::db::Connection &c);

// The text of `mdfe.id_mdfe` into a new list in `mdfe.MDFe`, its key into `mdfe.chave_acesso`, the text
// stored with the manifest (gravarTx2MDFe). Raises ErroRotina "Atenção! A Chave de acesso não foi gerada
// corretamente!" for a manifest without a key (also for one that does not exist) before anything is written,
// and for a switched-on technician's hash without a configured code; database errors as they come.
void montarTx2MDFe(korva::db::Connection &c, TMDFe &mdfe, qint64 numeroLote, const ContextoTx2MDFe &contexto);

// The record's text into ARQUIVO_TX2 of the manifest, committed on its own; a failure is ignored (the text is
// still sent). The native console's name of the same store is setarTx2MDFe.
void gravarTx2MDFe(korva::db::Connection &c, const TMDFe &mdfe);
void setarTx2MDFe(korva::db::Connection &c, int idMdfe, const QString &texto);

// The block writers, each appending one block per row of its statement to `mdfe.MDFe` (the opening line, the
// row's fields, the closing line), in the order montarTx2MDFe calls them.
void escreverMunicipiosCarregamentoMDFe(korva::db::Connection &c, TMDFe &mdfe);
void escreverPercursoMDFe(korva::db::Connection &c, TMDFe &mdfe);
// Each town with, inside, its CT-e, paper transport documents, NF-e and paper invoices.
void escreverMunicipiosDescargaMDFe(korva::db::Connection &c, TMDFe &mdfe);
void escreverLacresMDFe(korva::db::Connection &c, TMDFe &mdfe);
void escreverRodoviarioMDFe(korva::db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas);
void escreverCiotMDFe(korva::db::Connection &c, TMDFe &mdfe);
void escreverCondutoresMDFe(korva::db::Connection &c, TMDFe &mdfe);
void escreverReboquesMDFe(korva::db::Connection &c, TMDFe &mdfe);
void escreverValePedagioMDFe(korva::db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas);
// Only when the manifest has neither a complete CIOT (registration and CNPJ) nor a toll voucher.
void escreverContratanteMDFe(korva::db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas);
// Each insurance with, inside, its endorsements whose number is not blank.
void escreverSeguroMDFe(korva::db::Connection &c, TMDFe &mdfe);
void escreverPagamentoMDFe(korva::db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas);
void escreverComponentesPagamentoMDFe(korva::db::Connection &c, TMDFe &mdfe);
// The instalments of the payments in instalments (type 1), by due date.
void escreverPrazoMDFe(korva::db::Connection &c, TMDFe &mdfe);

// The gross weight as the header writes it: the weight plus 0.0001 with four decimals (12.5 gives "12.5001").
QString pesoBrutoTx2MDFe(double peso);

} // namespace korva::edoc_manager
