#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace korva::dataset {
class Query;
}

namespace korva::entry_invoice {

// The search bar of the entry-invoice list window and the situation filters of its invoice tab, without
// widgets: which column each search field looks at on each tab, the condition an operator makes, the
// situation check boxes with their letters and list parameters, and the colour of a row.
//
// The value typed is never written into the statement: the condition names the parameter :PESQUISA,
// which is bound with the value (as a number for the numeric fields, as a text otherwise; a LIKE
// pattern is bound whole, its percent signs included). Every "/*FILTRO*/" marker of the statement takes
// the condition, and all of them share the one parameter.

// The tabs of the window that have a search (the index of the page control).
enum class AbaPesquisa { NotasEntrada = 0, ImportacaoXml = 1, MultiCte = 2 };

// ComboCampo, by index.
enum class CampoPesquisa { Documento = 0, ChaveAcesso = 1, CodigoEmitente = 2, CpfCnpjEmitente = 3, NomeEmitente = 4 };
// ComboOperador, by index.
enum class OperadorPesquisa { Contendo = 0, Iniciado, Finalizado, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

// Items of the two combo boxes, in index order.
const QStringList &camposPesquisa();
const QStringList &operadoresPesquisa();
inline constexpr int kOperadorInicial = 3; // "="

// The column expression a field is compared with on a tab.
QString colunaPesquisa(AbaPesquisa aba, CampoPesquisa campo);

// The value typed refused for the field: "Conteúdo digitado é inválido para pesquisar o campo "Documento"."
class PesquisaInvalida
{
public:
    QString mensagem;
};

// What a search adds to a tab's statement: the condition (" AND " + column + operator + ":PESQUISA")
// and the value of :PESQUISA with its type.
struct CondicaoPesquisa
{
    QString sql;
    QVariant valor;
    bool numerico = false;
};

// The condition for the text typed, or nothing when the text, trimmed, is empty. "Documento" and
// "Código Emitente" need a number (PesquisaInvalida otherwise); for "Chave de Acesso" and
// "CPF/CNPJ Emitente" only the digits of the text are kept.
std::optional<CondicaoPesquisa> montaCondicao(AbaPesquisa aba, CampoPesquisa campo, OperadorPesquisa operador, const QString &texto);

// Puts `sqlOriginal` back into the closed query with the condition (and then `outrasCondicoes`, the
// tab's own) in place of every "/*FILTRO*/" and binds :PESQUISA.
void aplicaPesquisa(korva::dataset::Query &query, const QString &sqlOriginal, const std::optional<CondicaoPesquisa> &condicao,
                    const QString &outrasCondicoes = {});

// --- Situation filters of the invoice tab ---------------------------------------------------------------

struct FiltroSituacao
{
    const char *caixa;          // the check box, "CkbAbertas"
    const char *legenda;        // its caption before the database's answer, "* Abertas"
    bool marcada;               // checked when the window is created
    QChar situacao;             // the record's letter that the box shows
    const char *parametro;      // the list's parameter, "ABERTA"
    const char *letraDescricao; // the letter asked of KORVA_NFE.DESCRICAO_SITUACAO_TELAS
};
inline constexpr int kFiltrosSituacao = 8;
// In the order the window asks the database for their captions: Abertas, Advertências, Divergentes,
// Canceladas, Denegadas, Fechadas, Ag. Análise, Analisado.
const std::array<FiltroSituacao, kFiltrosSituacao> &filtrosSituacao();

// Binds the eight situation parameters of the list ("S" for a checked box, "N" otherwise); with `todas`
// every one is "S" (a search by access key finds the invoice whatever its situation).
void aplicaSituacoes(korva::dataset::Query &query, const std::array<bool, kFiltrosSituacao> &marcadas, bool todas);

// The filter whose colour a row in that situation takes, or -1 (the row stays black).
int filtroDaSituacao(const QString &situacao);

// A colour name as the database gives it ("clRed", "clNavy", "#RRGGBB", "$00BBGGRR", or a name Qt
// knows); black when the name means nothing.
QColor corDoNome(const QString &nome);

// The refusal for a recipient document in that situation: "Operação não permitida, a Nota está
// Cancelada." for "CANCELADA" in any case, an empty text otherwise.
QString VerificaNotaCancelada(const QString &situacao);

} // namespace korva::entry_invoice
