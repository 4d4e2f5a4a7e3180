#pragma once

#include "fiscal_services/core/RegrasBoleto.h"

#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The homologation of a collection account's boleto settings by charge type: a fingerprint of every
// setting that changes the printed boleto (the homologation key) is kept scrambled in
// KORVA_FIN.HOMOLOGACAO_BOLETO. While the pair is being homologated each boleto rendered for it refreshes
// the key; once homologated, each boleto's key is compared with the stored one field by field and every
// difference is written to KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (the rows of the user who checked).

struct THomologacaoBoleto
{
    double Id_homologacao_boleto = 0;
    QVariant Homologado;
    QString Chave_boleto;
    QString Data_chave_boleto;
    QString Usuario_chave_boleto;
    QString Versao_chave_boleto;
    QString Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

// What the check reads of the title being rendered: the selection's row, the financial and sales
// parameters and what the rendering left in the window.
struct DadosHomologacao
{
    LinhaBoleto titulo;
    LinhaBoleto parametrosFinanceiro;
    LinhaBoleto parametros;
    QString V_ObservacaoBoleto;
    QString V_PostoAgencia;
    QString V_DadosAgenciaBoleto; // six values joined by "|"
};

// The labels of the key's 58 positions, in order, as the divergences name them.
const QStringList &CamposChaveHomologacao();

// The plain key of layout version "1": the 58 values as text joined by "|".
QString ChaveHomologacaoBoleto(const DadosHomologacao &d);

// A column's value as the key writes it: empty for null, whole numbers without decimals, other numbers
// with a decimal comma, dates as dd/mm/yyyy.
QString TextoChave(const QVariant &valor);

// The check of the title being rendered (nothing when `d.titulo` is empty). Warns "ATENÇÃO! Conta Corrente
// em Homologação!" while the pair is being homologated; reports a changed number of values with a warning.
// Database errors propagate. The key is never shown or logged.
void VerificaChaveHomologacaoBoleto(db::Connection &c, const DadosHomologacao &d);

// Whether the latest check of this user recorded differences.
bool ExisteDivergenciaHomologacao(db::Connection &c);

} // namespace korva::fiscal_services
