#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::items {

// What the distribution line dialog reads as the user leaves its fields: the layout the invoice's category
// asks for, the account of a direct application and the asset of a line.

// The category of the invoice: whether its item lines name an asset (INFORMAR_EQUIPAMENTO_ITEM = 1).
bool InformaEquipamentoNota(db::Connection &c, double sequencialNota);

// The item's material has the fuel group and family of the company's fleet parameters.
bool MaterialFamiliaCombustivel(db::Connection &c, const QString &codigoMaterial, double codigoEmpresa);

// Direct application: the account must be one of the item material's group: the group's own account, else
// the accounts listed for the group, or any account when the group allows every consumption account; in
// each case an active account of a "D" or "I" group. Its description, or nothing.
// The statement of those accounts ("Descrição", "Conta Contábil") for the material bound as :M; `porCodigo`
// adds the account bound as :E.
QString SqlEmpenhosAplicacaoDireta(bool porCodigo);
std::optional<QString> EmpenhoAplicacaoDireta(db::Connection &c, const QVariant &codigoEmpenho, const QString &codigoMaterial);
inline const char *kEmpenhoInvalidoAplicacaoDireta = "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no "
                                                     "grupo famila deste material! Verifique o cadastro de Conta Contábil!";

// The asset of a line by its code among the assets of the invoice's company and of the companies it is
// a branch of or that are its branches: found, active (not written off), its description and cost object.
struct BemLinhaDistribuicao
{
    bool encontrado = false;
    bool ativo = false;
    QString descricao;
    QVariant codigoObjetoCusto; // null when the asset has none
};
BemLinhaDistribuicao LeBemLinhaDistribuicao(db::Connection &c, const QVariant &codigoBem, double codigoEmpresa);

} // namespace korva::items
