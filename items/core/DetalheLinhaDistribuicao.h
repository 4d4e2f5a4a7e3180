#pragma once

#include "items/core/DialogosNota.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::items {

// What the distribution line dialog reads as the user leaves its fields: the layout the invoice's category
// asks for, the account of a direct application, the asset of a line and its service orders.

// What the invoice's category asks of its lines: an asset (INFORMAR_EQUIPAMENTO_ITEM = 1), and on a direct
// application a service order (EXIGE_OS_MNT_APLICACAO_DIRETA = 1) of industrial maintenance ("M") or of
// the fleet ("F").
struct CategoriaLinhaDistribuicao
{
    bool informarEquipamento = false;
    bool exigeOs = false;
    QString tipoOs;
    bool manutencaoIndustrial() const { return exigeOs && tipoOs == QLatin1String("M"); }
    bool ordemFrotas() const { return exigeOs && tipoOs == QLatin1String("F"); }
};
CategoriaLinhaDistribuicao LeCategoriaLinhaDistribuicao(db::Connection &c, double sequencialNota);

// The item's material has the fuel group and family of the company's fleet parameters.
bool MaterialFamiliaCombustivel(db::Connection &c, const QString &codigoMaterial, double codigoEmpresa);

// Direct application: the account must be one of the item material's group: the group's own account, else
// the accounts listed for the group, or any account when the group allows every consumption account; in
// each case an active account of a "D" or "I" group, within the invoice's reference kind (by the item's
// material: `referencia.codigoMaterial` is the material). Its description, or nothing.
// The statement of those accounts ("Descrição", "Conta Contábil") with its parameters: the look-up
// (`codigoEmpenho` null) takes kind 2's account also from the head company's group, the check of the
// account `codigoEmpenho` the invoice's company's alone.
PesquisaItem PesquisaEmpenhosAplicacaoDireta(const ReferenciaNota &referencia, double codigoEmpresa, const QVariant &codigoEmpenho = {});
std::optional<QString> EmpenhoAplicacaoDireta(db::Connection &c, const QVariant &codigoEmpenho, const ReferenciaNota &referencia, double codigoEmpresa);
inline const char *kEmpenhoInvalidoAplicacaoDireta = "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no "
                                                     "grupo famila deste material! Verifique o cadastro de Conta Contábil!";

// The assets a line may name: those that are fleet equipment or industrial objects. The look-up offers the
// active fleet equipment ("Descrição", its first 40 characters, "Código", "Placa") and the industrial
// objects (no plate), by description.
QString SqlBensLinhaDistribuicao();
// The asset of a line by its code among those assets of the invoice's company, of its branches, of the
// companies it is a branch of and of their other branches: found, active (fleet equipment marked active;
// an industrial object always is), its description and cost object.
struct BemLinhaDistribuicao
{
    bool encontrado = false;
    bool ativo = false;
    QString descricao;
    QVariant codigoObjetoCusto; // null when the asset has none
};
BemLinhaDistribuicao LeBemLinhaDistribuicao(db::Connection &c, const QVariant &codigoBem, double codigoEmpresa);

// Industrial maintenance orders. The look-up: the open orders ("Ordem Serviço", "Descrição", "Data
// Abertura"), newest first. A line's order read by number, open or not: its description, or nothing.
QString SqlOrdensServicoManutencao();
std::optional<QString> DescricaoOrdemServicoManutencao(db::Connection &c, const QVariant &numeroOs);
// The maintenance orders named on the purchase requests of the purchase orders delivered on the invoice, in
// order; `somenteAbertas` keeps the orders not yet closed.
QVector<double> OrdensServicoIndustrialNota(db::Connection &c, double sequencialNota, bool somenteAbertas = false);

// Fleet service orders: the open orders of the fleet equipment of the asset with code :B ("Ordem
// Serviço", "Data Abertura"), newest first. A line's order must be one of them: its opening date, or nothing.
QString SqlOrdensServicoFrotas();
std::optional<QDate> AberturaOrdemServicoFrotas(db::Connection &c, const QVariant &codigoBem, const QVariant &numeroOs);

// What a line shows of its order (DESC_ORDEM_SERVICO): the fleet order's opening date as text, else the
// maintenance order's description, at most 255 characters.
QString DescricaoOrdemServicoLinha(const QVariant &aberturaFrotas, const QVariant &descricaoManutencao);

} // namespace korva::items
