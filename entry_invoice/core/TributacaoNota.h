#pragma once

#include "entry_invoice/core/ComandosNota.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The tax lines of an entry invoice (KORVA_MAT.TRIBUTACAO_ENTRADA): the ICMS/IPI grid and the other
// taxes, their checks and the regeneration of the lines generated from the items. Messages go through the
// module's message service (platform/core/Messages.h); a refusal shows its message and aborts silently.

// --- Statements ---------------------------------------------------------------------------------------------

// The tax lines with the nature's description (DESCRICAO_NATUREZA_OPERACAO), the treatment's text
// (TRIBUTACAO), the withholding code and its description (CODIGO_RETENCAO, DESCRICAO_CODIGO_RETENCAO).
QString SQLVisaoTributacaoEntrada();
// Q_Grid_Tributacao: TIPO_IMPOSTO ("IVA" for kind 1 when the configured country code is 5860) and the
// lines of :sequencial_nota_entrada of kinds 1, 2, 3, 4 and 11 (1 to 4 when :frete is 1) and treatments 1
// to 5, by TIPO_IMPOSTO.
QString SQLGridTributacao();
// Q_Outra_Tributacao: the lines of treatment 1 of :sequencial_nota_entrada with the kind's NOME_IMPOSTO,
// RETENCAO_FONTE, BASE_CALCULO_CUMULATIVA and TIPO_ALIQUOTA_IMP_RETENCAO; with :codigo_pais 55 the five
// main kinds stay out (ISS comes in for a freight invoice, :frete 1).
QString SQLOutraTributacao();
// The country code of the invoice's company (KORVA_FIS.PAIS through the company's ID_PAIS), which the
// other taxes are listed and looked up for; 0 for a company without country.
double PaisDaEmpresaNota(db::Connection &c, const QVariant &codigoEmpresa);
// UpdateSQL1 of the ICMS/IPI grid and Upd_Outra_Tributacao, by the old key :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA.
// An other-tax line is written as typed (ORIGEM "M"), so that the regeneration of the generated lines,
// which removes the lines without origin, does not take the user's other taxes with it.
QString SQLInsereTributacao();
QString SQLAlteraTributacao();
QString SQLInsereOutraTributacao();
QString SQLAlteraOutraTributacao();
QString SQLExcluiTributacao();

// --- Regeneration -------------------------------------------------------------------------------------------

// Deletes the generated lines of the invoice (ORIGEM "A" or null; the lines added by hand, "M", stay) and
// runs the database's generator again, within the operation of `cmd`.
void RegeneraTributacaoAutomatica(ComandosNota &cmd, double sequencialNotaEntrada);
// "Processar": the same as one operation (one transaction).
void GeraTributacao(db::Connection &c, double sequencialNotaEntrada, const GanchoComando &gancho = {});

// --- ICMS/IPI lines -----------------------------------------------------------------------------------------

// "Tributado", "Isentas", "Outras", "Diferença" for treatments 1 to 4; empty for any other.
QString TextoTributacao(int codigoTipoTributacao);

// Q_Grid_TributacaoAfterInsert: a new key, the invoice, amounts 0 and ORIGEM "M".
Registro NovaLinhaTributacao(db::Connection &c, double sequencialNotaEntrada);
// Q_Grid_TributacaoBeforePost: the nature typed on the tab and its name, the treatment's text (treatment 5
// keeps the one it has) and, for a new line without remarks, the remark configured for the nature, kind,
// treatment and company.
void CompletaLinhaTributacao(db::Connection &c, Registro &linha, const QString &natureza, const QString &nomeNatureza,
                             bool inserindo, double tipoImposto, double tipoTributacao, double codigoEmpresa);
// Writes an ICMS/IPI line (insert or change) as one operation.
void GravaLinhaTributacao(db::Connection &c, const Registro &linha, bool inserindo, const GanchoComando &gancho = {});
// Removes a tax line as one operation.
void ExcluiLinhaTributacao(db::Connection &c, double sequencialTributacaoEntrada, const GanchoComando &gancho = {});

// The grid buttons after each change of the current line (ds_grid_tributacaoDataChange). A value is
// nullopt when that control is left as it is.
struct EstadoBotoesTributacao
{
    std::optional<bool> adiciona;
    std::optional<bool> exclui;
};
EstadoBotoesTributacao BotoesGridTributacao(bool abaItensVisivel, int linhas, const QString &origemLinhaAtual);

// --- Nature of operation ------------------------------------------------------------------------------------

struct NaturezaNota
{
    int ehFrete = 0;                // EH_FRETE of the invoice: freight invoices take any nature
    QString ufEmpresa;              // uf_empresa
    QString ufParceiro;             // uf_cliente_fornecedor ("EX" for a foreign partner)
    int codigoPaisEmpresa = 0;      // configuration CODIGO_PAIS_EMPRESA (5860 switches the checks off)
};

struct ResultadoNatureza
{
    bool encontrada = false;        // the nature exists; `nome` is its name
    QString nome;
    bool divergencia = false;       // a check failed (its message was shown): encontrouDivergencia
    bool abaImpostos = false;       // the failed check asks for the tax tab before the focus
};

// Whether "Processar" may be clicked for the nature box's text.
bool GerarTributacaoHabilitado(const QString &textoNatureza);
// Edit1Exit without its focus: reads the nature (the text must be a number, else the conversion error
// reaches the caller), runs the checks by states and shows the first failure's message. The window
// focuses the box and aborts when it can, else it takes `nome` into the label when the nature exists.
ResultadoNatureza VerificaNatureza(db::Connection &c, const QString &textoNatureza, const NaturezaNota &nota);

// --- Other taxes --------------------------------------------------------------------------------------------

struct NotaOutraTributacao
{
    double sequencialNotaEntrada = 0;
    double codigoPais = 0;          // the country code the grid was opened with
    int ehFrete = 0;
    double sequencialCategoriaEntrada = 0;
    double valorTotal = 0;          // VALOR_TOTAL of the invoice
};

// Q_Outra_TributacaoAfterInsert: a new key, the invoice, the nature when the box holds one, DESTACADO 1 and
// LIBERADO_IMPOSTO_CREDITADO 0.
Registro NovaOutraTributacao(db::Connection &c, double sequencialNotaEntrada, const QString &natureza);
// arredondaCasas: half to even on the scaled binary value.
double arredondaCasas(int casas, double valor);
// The warning of a base above the invoice total, both values unrounded.
QString MensagemBaseMaiorQueTotal(double base, double total);
// Q_Outra_TributacaoBeforePost: the kind allowed for the country, the entry and the category; a withheld
// kind is not stated (DESTACADO 0); the withholding code asked for and allowed for the kind; the base not
// above the invoice total (both rounded to cents) unless the kind's base is cumulative. A refusal shows
// its message, calls `foca` with "CODIGO_TIPO_IMPOSTO" or "BASE_CALCULO" where the window focuses a
// field, and aborts.
void ValidaOutraTributacao(db::Connection &c, Registro &linha, const NotaOutraTributacao &nota, bool painelRetencaoVisivel,
                           const std::function<void(const QString &campo)> &foca = {});
// Writes an other-tax line and runs the generator (without deleting anything), as one operation: the
// line and the lines it makes are kept together or not at all.
void GravaOutraTributacao(db::Connection &c, const Registro &linha, bool inserindo, const GanchoComando &gancho = {});

struct EstadoBotoesOutraTributacao
{
    bool modifica = false;
    bool exclui = false;
};
// Q_Outra_TributacaoAfterScroll.
EstadoBotoesOutraTributacao BotoesOutraTributacao(const QString &origem, const QString &situacaoNota);

// Whether the entry-date edit is locked: the configured cost date (Data_Sistema_Custo_NE) is later than
// the entry date, both present.
bool DataEntradaTravada(const QVariant &dataSistemaCusto, const QVariant &dataEntrada);

// --- Functions other windows call ---------------------------------------------------------------------------

// The remark configured for a nature (its key), kind, treatment and company; a remark without company
// serves every company; empty when none.
QString Observacao_Imposto(db::Connection &c, double cfop, double tipoImposto, double tipoTributacao, double codigoEmpresa);
// The credited ICMS of an ICMS-transfer invoice: the positive ICMS lines that are not exempt; 0 for a key
// of 0 or less (nothing read).
double ValorNotaTransferenciaICMS(db::Connection &c, double sequencialNotaEntrada);
// True when every withheld kind of the invoice that makes payable titles has its title configuration for
// the invoice's company; otherwise the warning listing the kinds, and false.
bool Valida_GeracaoTitPagar_ImpostosRetidos(db::Connection &c, double sequencialNotaEntrada);

} // namespace korva::entry_invoice
