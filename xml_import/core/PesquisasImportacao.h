#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace korva::xml_import {

// What the import window's lookups read of the window: the grid's current row, the chosen orders and
// bulletin, the category and the document's parties.
struct EstadoPesquisa
{
    QString produtoPara;           // the current grid row's material
    QString cfopDe;                // the current grid row's supplier CFOP
    QStringList ordensCompra;      // the chosen purchase orders, "year/number"
    bool solicitaBoletim = false;  // the category asks for a return bulletin
    bool haBoletins = false;       // the bulletin list is not empty
    double boletimAtual = 0;       // ID_BOLETIM_OCORRENCIA_DEV of the current bulletin
    bool permiteTransporteInterestadual = false;
    QString categoria;             // the entry category's key as typed
    QString CNPJEmitente;
    QString UfDestinatario;
    double CodigoEmpresa = 0;
    double codigo_fornecedor = 0;
    bool ehNFe = true;
    double contaContabil = 0;      // the current cost row's account (kind 9)
};

// One lookup: its statement, the values of the statement's own parameters (bound, never pasted), and the
// column the search starts on (from 1).
struct Pesquisa
{
    QString sql;
    std::vector<std::pair<QString, QVariant>> parametros;
    int colunaPadrao = 2;
};

// The lookup of a kind, 0 to 10: 0 materials, 1 operation natures, 2 ICMS situations, 3 IPI situations,
// 4 PIS/COFINS situations, 5 warehouses holding the material, 6 suppliers, 7 units the material converts
// into, 8 expense accounts of the material, 9 cost objects of the user (for the account), 10 remittance
// invoices of the supplier with the material. Another kind has none.
std::optional<Pesquisa> pesquisaImportacao(int tipo, const EstadoPesquisa &estado);

// The entry operation natures the CFOP rule allows for an NF-e row whose supplier CFOP begins with 5, 6 or
// 7 (natures beginning with 1, 2 or 3); nullopt for any other first digit or for a CT-e.
std::optional<QString> prefixoRegraCfopNFe(const QString &cfopDe, bool ehNFe);

// The operation natures offered to the row (kind 1); with `codigoInformado`, only that code (the check of a
// typed CFOP).
Pesquisa pesquisaNaturezas(const EstadoPesquisa &estado, const std::optional<QString> &codigoInformado = std::nullopt);

} // namespace korva::xml_import

namespace korva::xml_import {

class ImportacaoXml;

// What the lookups read of the model: the mapping grid's current row, the listed orders, the current
// return bulletin, the current cost row's account, the parties; `categoria` is the category as typed.
EstadoPesquisa estadoPesquisa(ImportacaoXml &modelo, const QString &categoria);

} // namespace korva::xml_import
