#pragma once

#include "payables/core/TituloPagarDetalhe.h"

namespace korva::payables {

// The enrolments an academic title may refer to: those of the courses of the title's company
// ("Matricula" returned, "Ano", "Código", "Aluno", "Situação"), by student and year.
DefinicaoPesquisa PesquisaMatricula(const QVariant &empresa);

} // namespace korva::payables
