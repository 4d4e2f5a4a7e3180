#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace korva::fiscal_services {

// How a column of a dataset becomes a field of a JSON request of the boleto web service: the entry class,
// the JSON types and the five mapping lists, filled once when first read.

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }

    QString NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString &v) { FNomeColunaDataSet = v; }
    QString NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString &v) { FNomeColunaAPI = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A mapping list in its order: each item's key (the dataset column, or for the three lists no request
// reads, the API field) and its entry.
using ListaCamposJSON = std::vector<std::pair<QString, TDeDadosParaJSON>>;

// The boleto's 59 fields (key: the dataset column; an entry without a column has an empty key).
const ListaCamposJSON &ListaCamposBoleto();
// The print request's one field (TIPO_IMPRESSAO_PLUGBOLETO as "TipoImpressao", an integer).
const ListaCamposJSON &ListaCamposImpressao();
// The beneficiary's, the account's and the agreement's fields: keys and types only; no request reads them.
const ListaCamposJSON &ListaCamposCedente();
const ListaCamposJSON &ListaCamposConta();
const ListaCamposJSON &ListaCamposConvenio();

// The same lists under the names the boleto window's unit gives them.
inline const ListaCamposJSON &MapaCamposTitulo() { return ListaCamposBoleto(); }
inline const ListaCamposJSON &MapaCamposImpressao() { return ListaCamposImpressao(); }
inline const ListaCamposJSON &MapaCamposCedente() { return ListaCamposCedente(); }
inline const ListaCamposJSON &MapaCamposConta() { return ListaCamposConta(); }
inline const ListaCamposJSON &MapaCamposConvenio() { return ListaCamposConvenio(); }

} // namespace korva::fiscal_services
