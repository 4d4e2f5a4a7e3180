#pragma once

#include "platform/db/Params.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::dataset {
class DataSet;
}
namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The document model, series and origin fields of the entry-invoice detail window and the rules of its
// "Transporte" and "Energia" tabs, on the invoice record, without widgets.

// --- Model --------------------------------------------------------------------------------------------------

// The models of an electric-energy bill ("06", "28", "29", "66") and of a transport document ("57", "63",
// "67"); the code is compared trimmed.
bool modeloEnergia(const QString &modelo);
bool modeloTransporte(const QString &modelo);

// What leaving the model field decided about the lower tabs.
struct ResultadoModelo
{
    bool abaEnergia = false;
    // The "Transporte" tab shown or hidden; nothing when the model did not change (the tab stays).
    std::optional<bool> abaTransporte;
    bool limpouTransporte = false; // freight mode and transport modality cleared (left a transport model)
};

// Leaving the model field: the model's description and key, or the refusal "Modelo do Documento inválido
// ou não cadastrado!" (description and key emptied, silent abort); then the energy tab and, when the
// model differs from `modeloAnterior`, the transport tab: shown for a transport model or a reversal
// category (`nfeEstorno`), hidden otherwise, and a transport model left clears freight mode and modality.
ResultadoModelo saiModelo(dataset::DataSet &nota, db::Connection &c, const QString &modeloAnterior, bool nfeEstorno);

// The "Energia" tab (configuraAbaEnergia): shown for an energy model, with the company's connection type
// and voltage group (KORVA_MAT.PARAMETRO_MATERIAIS) taken where the invoice has none (null or 0); any other
// model sets both to 0. The record is written only while it is edited, and not at all without
// `preenche` (the window's showing only shows or hides the tab: opening an invoice changes nothing in
// it). Returns whether the tab shows.
bool configuraAbaEnergia(dataset::DataSet &nota, db::Connection &c, bool preenche = true);

// --- Transport tab ---------------------------------------------------------------------------------------------

// The enabled state of the transport tab's panels. A control takes input only when `painel` and its own
// panel are enabled.
struct EstadoTransporte
{
    bool painel = true;               // PnlTransporte and Panel4
    bool modalidadeFrete = true;      // Pn_ModalidadeFrete (the freight-mode combo)
    bool modalidadeTransporte = true; // Pn_ModalidadeTransporte (the transport-modality edit)
    // The category's transport modality was written into CODIGO_MODALIDADE_TRANSPORTE: the modality
    // edit's exit (saiModalidadeTransporte) has to run.
    bool saiModalidade = false;
};

// The category's freight settings (Q_ModalidadeTransporte): its freight mode and transport modality, or
// nothing when it sets neither.
struct TransporteCategoria
{
    QString tipoFrete;
    QVariant idModalidadeTransporte;
};
std::optional<TransporteCategoria> leTransporteCategoria(db::Connection &c, const QVariant &categoria);

// configuraTransporteCte: nothing (the tab keeps its state) unless the transport tab is visible. A model
// other than "57", "63", "67" enables the whole tab; for those, on a record being edited, the category's
// freight mode and modality lock their fields and are taken into the invoice, unless the category and the
// model are still `categoriaAnterior` and `modeloAnterior` (what the window remembered). A locked invoice
// ("C", "F", "R") keeps the tab disabled.
std::optional<EstadoTransporte> configuraTransporteCte(dataset::DataSet &nota, db::Connection &c, bool abaVisivel, const QVariant &categoriaAnterior,
                                                       const QString &modeloAnterior);

// --- Series --------------------------------------------------------------------------------------------------

// The defaults of a model by its code (Q_EspecieSerie): species, series, the series formatted with the
// model's FORMATO_SERIE, and the mask itself; nothing when the model does not exist.
struct EspecieSerie
{
    QVariant especiePadrao, seriePadrao;
    QString serieFormatada, formato;
};
std::optional<EspecieSerie> leEspecieSerie(db::Connection &c, const QString &codigoModelo);

// Leaving the series field: the typed series formatted with the invoice model's mask; nothing to change
// (nothing returned) when the model has no mask or the series is empty.
std::optional<QString> serieDoModelo(db::Connection &c, const QString &codigoModelo, const QString &serie);

// --- Origin of a complement invoice ---------------------------------------------------------------------------

// A look-up's statement and the values it binds.
struct PesquisaCabecalho
{
    QString sql;
    db::Params params;
};

// The entry invoices of the invoice's company that may be the origin of a complement, with the columns
// "N° NF", "Série", "Fornecedor" (or "Cliente"), "Razão Social", "Chave NF" and, for a supplier, "CGC".
// With a partner on the invoice only that partner's invoices are listed: in supplier mode those whose
// supplier it is, in client mode those whose client it is.
PesquisaCabecalho pesquisaNotaOrigem(bool modoFornecedor, const QVariant &empresa, const QVariant &parceiro);

// The chosen origin invoice (its key `sequencial`) written into the record: NOTA_COMPLEMENTO and
// SERIE_COMPLEMENTO, and the partner: in supplier mode its supplier, only when it has one (an invoice of a
// client leaves the supplier as it was); in client mode its client, emptied when it has none.
// Returns false when the invoice is not found (nothing written).
bool tomaNotaOrigem(dataset::DataSet &nota, db::Connection &c, bool modoFornecedor, double sequencial);

namespace internal {
// Writes the column only while the record is edited (a browsed record keeps what it has).
void defineEditando(dataset::DataSet &nota, const char *campo, const QVariant &v);
} // namespace internal

} // namespace korva::entry_invoice
