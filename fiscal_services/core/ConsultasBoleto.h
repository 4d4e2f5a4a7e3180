#pragma once

#include "fiscal_services/core/RegrasBoleto.h"

#include <QString>

namespace korva::dataset {
class DataSet;
}

namespace korva::fiscal_services {

// The queries of the boleto window: the selection of the open receivable titles to be turned into boletos
// (two texts: "laser", which keeps titles without a note or a bank, and "avulso", the titles of notes),
// and the company, account and bank settings of each title.

enum class TextoSelecaoBoleto { Laser, Avulso };

// The selection's text with both optional blocks switched off: "CRITERIO-00" (titles of key list 10 of
// KORVA.CLAUSULA_IN) and "CRITERIO-01" (notes of key list 9). Parameters OPCAO_VALOR and DATA_BASE.
QString SqlSelecaoBoleto(TextoSelecaoBoleto texto);

// The text the generation opens: by notes (origin "A") block "CRITERIO-01" on and ordered by note and title,
// by titles otherwise, block "CRITERIO-00" on and ordered by title.
QString SqlSelecaoBoletoPorOrigem(const QString &sqlBase, const QString &origem);
// The direct print: by notes, ordered by note.
QString SqlSelecaoBoletoImpressaoDireta(const QString &sqlBase);

// The parameter queries. Q_Parametros and Q_ParametrosFinanceiro take EMPRESA; Q_DadosCedente takes
// EMPRESA (under billing method "METODO_E" a company prints the beneficiary data of the company
// KORVA_FIN.EMPRESA_CEDENTE_BOLETO names for it); Q_Observacao_Banco takes SEQUENCIAL_CONTA_CORRENTE and
// BANCO; Q_AgenciaBoleto takes SEQUENCIAL_CONTA_CORRENTE and SEQ_CONTA_CORRESPONDENTE.
QString SqlParametros();
QString SqlParametrosFinanceiro();
QString SqlDadosCedente();
QString SqlObservacaoBanco();
QString SqlAgenciaBoleto();
// The placeholders' values read for a title: its first related note and order, its client and agent
// (parameter SEQUENCIAL_TITULO_RECEBER; no row when the title is not found).
QString SqlVariaveisObservacao();

// The standard duplicate report (Q_Duplicata): the titles of the notes of key list 8 of KORVA.CLAUSULA_IN,
// those related to the note itself (its value) and those related to the note's order (the note's total), of
// the companies the user may see, ordered by drawee, note and due date. The value in words, the formatted
// CNPJ and the acknowledgement message are added to each row by DuplicataCompleta.
QString SqlDuplicata();
// The row of Q_Duplicata completed: VALOR_EXTENSO ("**" + the value in words + "**"), CNPJ formatted and
// MENSAGEM.
void DuplicataCompleta(LinhaBoleto &linha);

// The columns the selection works out from the others, added to its row: DATA_PROTESTO (due date plus the
// wallet's protest days, when there are any), VENCIMENTO_JULIANO (day of the year and the last digit of its
// year), DATA_VENCIMENTO_HSBC ("ddMMyy" of the due date before the value option's rule: DATA_VENCIMENTO_BASE),
// CODIGO_CEDENTE_FORMATADO (beneficiary code and digit).
void CompletaLinhaBoleto(LinhaBoleto &linha);

// The current row of a dataset as the rules read it: every field by its name in upper case; empty for a
// closed or empty dataset.
LinhaBoleto LinhaDoDataSet(const korva::dataset::DataSet &dados);

} // namespace korva::fiscal_services
