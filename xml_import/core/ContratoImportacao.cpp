/*
 * Turns what the user types or picks in the contract box into consistent box contents, reading the
 * database as each edit is left. The contract comes first: saiContrato checks it against the
 * supplier, and saiParcela uses its number to find the instalment. A pick in the instalment
 * look-up goes through escolheParcela, which ends in saiParcela, so typed and picked instalments
 * fill the box the same way. A returned text is a warning to show; nothing returned means no
 * warning, not that a row was found.
 */
#include "xml_import/core/ContratoImportacao.h"

#include "entry_invoice/core/ParcelasNota.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

namespace korva::xml_import {

using db::Params;
using db::ParamType;

namespace {

// No invoice exists yet: every title another invoice holds is taken.
constexpr double kSemNota = 0;

} // namespace

double ContratoImportacao::numeroContrato() const
{
    // Text that is no number gives 0, which the callers' `<= 0` tests treat like an empty edit.
    return globals::TextoParaNumero(contrato.trimmed(), 0);
}

void ContratoImportacao::limpa()
{
    contrato.clear();
    descricao.clear();
    parcela.clear();
    valor.clear();
    vencimento.clear();
}

void ContratoImportacao::limpaTudo()
{
    limpa();
    numeroTitulo.clear();
    sequencialTitulo = 0;
}

Pesquisa pesquisaContratos(double fornecedor)
{
    return {entry_invoice::SQLPesquisaContratos(),
            {{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor}, {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), kSemNota}},
            1};
}

Pesquisa pesquisaParcelasContrato(double contrato)
{
    return {entry_invoice::SQLPesquisaParcelasContrato(),
            {{QStringLiteral("ID_CONTRATO"), contrato}, {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), kSemNota}},
            2};
}

std::optional<QString> saiContrato(db::Connection &c, ContratoImportacao &k, double fornecedor)
{
    const double contrato = k.numeroContrato();
    // Tested before the supplier, so leaving an empty edit gives no warning even when the supplier
    // is missing.
    if (contrato <= 0) {
        k.limpa();
        return std::nullopt;
    }
    if (fornecedor <= 0) {
        k.limpa();
        return entry_invoice::kAvisoSemFornecedor;
    }
    // The pending value is that of the contract's open titles the instalment look-up lists.
    const db::ResultSet r = c.query(QStringLiteral("SELECT C.DESCRICAO FROM KORVA_FIN.CONTRATO C WHERE C.ID_CONTRATO = :ID_CONTRATO "
                                                   "AND (SELECT COALESCE(SUM(Z.\"Valor\"), 0) FROM (") +
                                        entry_invoice::SQLPesquisaParcelasContrato() + QStringLiteral(") Z) > 0"),
                                    Params{}
                                        .set(QStringLiteral("ID_CONTRATO"), contrato, ParamType::Float)
                                        .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), kSemNota, ParamType::Float));
    // With no row the typed number stays and only the description goes blank. A contract without
    // open titles ends here too: its sum is 0, which fails `> 0`.
    k.descricao = r.isEmpty() ? QString() : r.value(0, 0).toString();
    return std::nullopt;
}

std::optional<QString> saiParcela(db::Connection &c, ContratoImportacao &k, bool *achou)
{
    // Set before the first return, so each early exit reports false.
    if (achou)
        *achou = false;
    const QString parcela = k.parcela.trimmed();
    if (parcela.isEmpty()) {
        k.numeroTitulo.clear();
        k.valor.clear();
        return std::nullopt;
    }
    const double contrato = k.numeroContrato();
    if (contrato <= 0) {
        k.numeroTitulo.clear();
        k.valor.clear();
        return entry_invoice::kAvisoSemContrato;
    }
    const auto titulo = entry_invoice::LeParcelaContrato(c, contrato, QVariant(), parcela, kSemNota);
    // The return value is the same as on success; only `achou` tells the two apart.
    if (!titulo)
        return std::nullopt;
    k.vencimento = titulo->vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    k.numeroTitulo = titulo->numeroTitulo;
    k.valor = formats::FormatFloat(QStringLiteral(",0.00"), titulo->valor);
    if (achou)
        *achou = true;
    return std::nullopt;
}

std::optional<QString> escolheParcela(db::Connection &c, ContratoImportacao &k, double sequencialTitulo, bool *achou)
{
    k.sequencialTitulo = sequencialTitulo;
    k.numeroTitulo = c.scalar(QStringLiteral("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :S"),
                              Params{}.set(QStringLiteral("S"), sequencialTitulo, ParamType::Float))
                         .toString();
    // saiParcela searches by title number, so the number goes into the instalment edit first. If
    // the title is gone the number is empty, and saiParcela takes its empty branch: value cleared,
    // `achou` false.
    k.parcela = k.numeroTitulo;
    return saiParcela(c, k, achou);
}

} // namespace korva::xml_import
