#pragma once

#include "platform/db/Params.h"

#include <QString>

#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The rules of the NF-e cancellation dialog that both document managers open, without widgets: the
// justification, the reason ("Desistência da Venda": a closed physical reception of the returned goods;
// "Novo Faturamento": a destination sales order that receives the shipped boxes), which panels the
// dialog shows, and the checks of the reception, of the destination order and of the confirmation.

enum class MotivoCancelamento { Nenhum, DesistenciaVenda, NovoFaturamento };

// "D" for "Desistência da Venda", "N" otherwise.
QString letraMotivo(MotivoCancelamento motivo);

// A justification of fewer than 15 characters: "A justificativa deve conter mais de 15 caracteres!".
std::optional<QString> validaJustificativa(const QString &justificativa);

// EXIGE_RECEPCAO_CANCELAMENTO and REALIZA_RECEPCAO_AUTO of the company's sales parameters.
struct ParametrosVendasCancelamento
{
    bool exigeRecepcao = false;
    bool recepcaoAutomatica = false;
};
ParametrosVendasCancelamento LeParametrosVendasCancelamento(db::Connection &c, double codigoEmpresa);

// Which panels the dialog shows, from what the selected documents and the company ask.
struct EntradaPaineis
{
    bool notaFaturamento = false;       // the manager is on a shipping list
    bool existeItensLeitor = false;     // some selected invoice has reader-loaded items
    int qtdComLeitor = 0;               // how many
    ParametrosVendasCancelamento parametros;
    MotivoCancelamento motivo = MotivoCancelamento::DesistenciaVenda;
};
struct Paineis
{
    bool motivo = false;                // pnlMotivoCancelamento
    bool recepcao = false;              // pnlRecepcaoFisica
    bool recepcaoEditavel = false;      // edtRecepcaoFisica and its search button
    bool pedidoDestino = false;         // pnlPedidoDestino
    bool pedidoDestinoEditavel = false; // edtPedidoDestino and its search button
    bool variosDocumentos = false;      // pnlDocumentosItensLeitor (the several-documents mode)
    bool colunaRecepcao = false;        // the grid's reception column
    bool colunaRecepcaoEditavel = false;
    bool colunaPedidoDestino = false;
    bool transferenciaUnica = false;    // btnTranferenciaExpedicao and pnlRealizouTransferencia
    bool colunasTransferencia = false;  // the grid's transfer columns
    bool modoVariosDocumentos = false;  // vVariosDocumentosComLeitor
};
// At opening and after each change of reason. The several-documents mode itself (`modoVariosDocumentos`)
// is decided at opening.
Paineis configuraPaineis(const EntradaPaineis &e);

// A closed reception ('N', closing date set) of the company, with items, of the invoice's output note
// whose order has reader-loaded items.
bool RecepcaoFisicaValida(db::Connection &c, qint64 recepcao, double codigoEmpresa, double sequencialNotaSaida);
// A look-up's statement and the values of its parameters.
struct SqlPesquisa
{
    QString sql;
    db::Params valores;
};
// The look-up of such receptions for the invoice ("Nº Recepção Física", "Data Recepção").
SqlPesquisa SQLRecepcaoFisica(double codigoEmpresa, double sequencialNotaSaida);
// The look-up of the company's approved orders on a shipping list with no box yet ("Nº Pedido Destino",
// "Cliente", "Nome Fantasia", "Data Emissao").
SqlPesquisa SQLPedidoDestino(double codigoEmpresa);
// The reception's refusal, for one invoice or for the grid's row of that document number.
QString mensagemRecepcaoNaoEncerrada(bool variosDocumentos, const QString &numeroDocumento);

// The state of a destination order of the company on its shipping list.
struct SituacaoPedidoDestino
{
    int total = 0;               // approved orders of that number on a shipping list
    int expedido = 0;            // the shipping list's EXPEDIDO
    int expedidoPedido = 0;      // boxes of the other orders of the shipping list
    int expedidoPedidoAtual = 0; // boxes of the order itself
};
SituacaoPedidoDestino LeSituacaoPedidoDestino(db::Connection &c, double pedido, double codigoEmpresa);

// A typed destination (never stops the operation): the warning shown, and whether it is accepted.
struct ResultadoValidaPedido
{
    bool aceito = true;
    QString aviso;
};
ResultadoValidaPedido ValidaPedido(db::Connection &c, double origem, double destino, double destinoAnterior, double codigoEmpresa);

// The checks of a destination order not yet transferred to: the warning, and whether the destination
// must be removed from the edit or the row; `aviso` empty when it passes.
struct ResultadoValidaDestino
{
    QString aviso;
    bool limpaDestino = false;
};
ResultadoValidaDestino ValidaPedidoDestino(db::Connection &c, double pedido, double codigoEmpresa);

// One selected invoice as the several-documents grid holds it.
struct DocumentoCancelamento
{
    QString numero_documento;
    std::optional<qint64> id_recepcao_produto;
    std::optional<qint64> sequencial_pedido_destino;
    int finalizada_tranferencia_pedido = 0;
};

// What the confirmation looks at.
struct EstadoConfirmacao
{
    QString justificativa;
    bool notaFaturamento = false;
    bool existeItensLeitor = false;
    bool exigeRecepcao = false;
    MotivoCancelamento motivo = MotivoCancelamento::DesistenciaVenda;
    bool variosDocumentos = false;     // the grid is shown
    std::vector<DocumentoCancelamento> documentos;
    QString recepcao;                  // the edits of the one-invoice case
    QString pedidoDestino;
    bool transferenciaUnicaVisivel = false;
    bool transferenciaRealizada = false; // ckbRealizaTransferencia
};
// The first check that refuses the confirmation, in the dialog's order. `erro`: an error box (the
// justification), else a warning; `foco`: the edit to focus ("edtRecepcaoFisica", "edtPedidoDestino").
struct RecusaConfirmacao
{
    QString mensagem;
    bool erro = false;
    QString foco;
};
std::optional<RecusaConfirmacao> verificaConfirmacao(const EstadoConfirmacao &e);

// The warning after a one-invoice transfer that left boxes behind (and the undo's own refusal).
QString mensagemRestaramItens();

// An edit's text as an order or reception number: 0 when empty or not a number.
qint64 numeroDoTexto(const QString &texto);

} // namespace korva::fiscal_services
